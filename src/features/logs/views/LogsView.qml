pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvalund
import Corvalund.Logs

// The logs page: the live connections with their controls, and the log file to share or save.
Rectangle {
    id: view

    readonly property LogsPage page: App.factory.logsPage(view)
    readonly property var texts: view.page.texts

    color: Theme.colorScheme.surface

    Connections {
        target: view.page

        function onSnack(text: string, durationMs: int) {
            snackBar.show(text, durationMs);
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ToolBar {
            Layout.fillWidth: true

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 12
                anchors.rightMargin: 12

                ToolButton {
                    objectName: "logsBack"
                    text: "\u2190"
                    onClicked: App.router.pop()
                }
                Label {
                    Layout.fillWidth: true
                    text: view.texts.title
                    font: Theme.textTheme.titleLarge
                    color: Theme.colorScheme.onSurface
                }
                ToolButton {
                    objectName: "getConnections"
                    text: view.texts.getConnections
                    onClicked: view.page.getConnections()
                }
                ToolButton {
                    objectName: "shareLogs"
                    text: "\u2934"
                    ToolTip.visible: hovered
                    ToolTip.text: view.texts.share
                    onClicked: if (view.page.checkLogFile())
                        shareSheet.open()
                }
                ToolButton {
                    objectName: "saveLogs"
                    text: "\u2913"
                    ToolTip.visible: hovered
                    ToolTip.text: view.texts.download
                    onClicked: view.page.saveCopy()
                }
            }
        }

        ListView {
            objectName: "connections"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.margins: 12
            clip: true
            spacing: 12
            model: view.page.connections

            delegate: ColumnLayout {
                id: block

                required property var modelData
                required property int index

                width: ListView.view.width
                spacing: 2

                Repeater {
                    model: block.modelData.lines

                    Label {
                        required property string modelData

                        Layout.fillWidth: true
                        text: modelData
                        wrapMode: Text.WrapAnywhere
                        color: Theme.colorScheme.onSurface
                    }
                }
                RowLayout {
                    spacing: 12

                    Button {
                        text: view.texts.disconnect
                        onClicked: view.page.disconnectConnection(block.index)
                    }
                    Button {
                        text: view.texts.remove
                        onClicked: view.page.deleteConnection(block.index)
                    }
                }
            }
        }
    }

    Drawer {
        id: shareSheet

        edge: Qt.BottomEdge
        width: view.width
        height: sheetColumn.implicitHeight + 32

        ColumnLayout {
            id: sheetColumn

            anchors.fill: parent
            anchors.margins: 16
            spacing: 0

            Label {
                text: view.texts.shareTitle
                font: Theme.textTheme.titleMedium
            }
            Item {
                implicitHeight: 8
            }
            Label {
                Layout.fillWidth: true
                text: view.page.logFilePath
                font: Theme.textTheme.bodySmall
                wrapMode: Text.WrapAnywhere
            }
            Item {
                implicitHeight: 16
            }
            RowLayout {
                spacing: 12

                Button {
                    text: view.texts.share
                    onClicked: {
                        view.page.shareLogs();
                        shareSheet.close();
                    }
                }
                Button {
                    flat: true
                    text: view.texts.close
                    onClicked: shareSheet.close()
                }
            }
        }
    }

    Rectangle {
        id: snackBar

        function show(message: string, durationMs: int) {
            snackText.text = message;
            snackTimer.interval = durationMs > 0 ? durationMs : 4000;
            snackBar.visible = true;
            snackTimer.restart();
        }

        objectName: "logsSnackBar"
        visible: false
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        width: Math.min(view.width - 32, snackText.implicitWidth + 32)
        height: snackText.implicitHeight + 24
        radius: 4
        color: Theme.colorScheme.onSurface

        Label {
            id: snackText

            anchors.centerIn: parent
            width: parent.width - 32
            wrapMode: Text.WordWrap
            color: Theme.colorScheme.surface
        }

        Timer {
            id: snackTimer

            onTriggered: snackBar.visible = false
        }
    }
}
