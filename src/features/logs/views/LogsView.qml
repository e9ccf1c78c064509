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
    readonly property var texts: Texts.logsView
    // Whether a snapshot has been taken: before one the empty list says how to take it.
    property bool fetched: false

    function reportText(report: int, path: string): string {
        switch (report) {
        case LogsPage.Unavailable:
            return view.texts.unavailable;
        case LogsPage.NotFound:
            return view.texts.notFound;
        case LogsPage.ShareFailed:
            return view.texts.shareFailed;
        case LogsPage.NoDownloads:
            return view.texts.noDownloads;
        case LogsPage.Saved:
            return view.texts.saved(path);
        default:
            return view.texts.saveFailed;
        }
    }

    color: Theme.pageBackground

    Connections {
        target: view.page

        function onSnack(report: int, path: string, durationMs: int) {
            snackBar.show(view.reportText(report, path), durationMs);
        }
    }

    CorvalundAppBar {
        id: appBar

        width: parent.width
        z: 1

        AppIconButton {
            objectName: "logsBack"
            anchors.verticalCenter: parent.verticalCenter
            iconName: "arrow_back"
            Accessible.name: Texts.updatePage.back
            onClicked: App.router.pop()
        }

        Label {
            anchors.verticalCenter: parent.verticalCenter
            text: view.texts.title
            font: Theme.textTheme.titleLarge
            color: Theme.colorScheme.onSurface
        }
    }

    Row {
        anchors.right: appBar.right
        anchors.rightMargin: 8
        anchors.verticalCenter: appBar.verticalCenter
        z: 1
        spacing: 4

        AppTextButton {
            objectName: "getConnections"
            anchors.verticalCenter: parent.verticalCenter
            text: view.texts.getConnections
            onClicked: {
                view.page.getConnections();
                view.fetched = true;
            }
        }
        AppIconButton {
            objectName: "shareLogs"
            anchors.verticalCenter: parent.verticalCenter
            iconName: "share"
            Accessible.name: view.texts.share
            ToolTip.visible: hovered
            ToolTip.text: view.texts.share
            onClicked: if (view.page.checkLogFile())
                shareSheet.open()
        }
        AppIconButton {
            objectName: "saveLogs"
            anchors.verticalCenter: parent.verticalCenter
            iconName: "download"
            Accessible.name: view.texts.download
            ToolTip.visible: hovered
            ToolTip.text: view.texts.download
            onClicked: view.page.saveCopy()
        }
    }

    ListView {
        id: list

        objectName: "connections"
        anchors.fill: parent
        anchors.topMargin: appBar.height + 12
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        anchors.bottomMargin: 12
        clip: true
        spacing: 12
        model: view.page.connections

        delegate: AppCard {
            id: block

            required property var modelData
            required property int index
            readonly property var rows: [[view.texts.serverAddress, block.modelData.baseUrl], [view.texts.organization, String(block.modelData.organizationId)], [view.texts.lastEvent, String(block.modelData.lastEventId)], [view.texts.queue, block.modelData.queueId === "null" ? view.texts.none : block.modelData.queueId], [view.texts.active, block.modelData.isActive ? view.texts.yes : view.texts.no]]

            width: ListView.view.width
            implicitHeight: blockColumn.implicitHeight + 32

            ColumnLayout {
                id: blockColumn

                width: parent.width
                spacing: 4

                Repeater {
                    model: block.rows

                    RowLayout {
                        id: line

                        required property var modelData

                        Layout.fillWidth: true
                        spacing: 12

                        Label {
                            Layout.preferredWidth: 180
                            text: line.modelData[0]
                            textFormat: Text.PlainText
                            font: Theme.textTheme.bodyMedium
                            color: Theme.textColors.secondary
                        }
                        Label {
                            Layout.fillWidth: true
                            text: line.modelData[1]
                            textFormat: Text.PlainText
                            wrapMode: Text.WrapAnywhere
                            font: Theme.textTheme.bodyMedium
                            color: Theme.colorScheme.onSurface
                        }
                    }
                }
                RowLayout {
                    Layout.topMargin: 8
                    spacing: 12

                    AppOutlinedButton {
                        text: view.texts.stopConnection
                        onClicked: view.page.disconnectConnection(block.index)
                    }
                    AppOutlinedButton {
                        text: view.texts.remove
                        textColor: Theme.colorScheme.error
                        onClicked: view.page.deleteConnection(block.index)
                    }
                }
            }
        }
    }

    Label {
        objectName: "connectionsEmpty"
        visible: list.count === 0
        anchors.centerIn: list
        width: Math.min(420, list.width - 32)
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        text: view.fetched ? view.texts.noLiveConnections : view.texts.noConnections
        font: Theme.textTheme.bodyLarge
        color: Theme.textColors.secondary
    }

    Drawer {
        id: shareSheet

        edge: Qt.BottomEdge
        width: view.width
        height: sheetColumn.implicitHeight + 32

        background: Rectangle {
            color: Theme.colorScheme.surface
            radius: Theme.dialogRadius

            // Square lower corners: the sheet sits on the window's bottom edge.
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: parent.radius
                color: parent.color
            }
        }

        ColumnLayout {
            id: sheetColumn

            anchors.fill: parent
            anchors.margins: 16
            spacing: 0

            Label {
                text: view.texts.shareTitle
                font: Theme.textTheme.titleMedium
                color: Theme.colorScheme.onSurface
            }
            Item {
                implicitHeight: 8
            }
            Label {
                Layout.fillWidth: true
                text: view.page.logFilePath
                textFormat: Text.PlainText
                font: Theme.textTheme.bodySmall
                color: Theme.textColors.secondary
                wrapMode: Text.WrapAnywhere
            }
            Item {
                implicitHeight: 16
            }
            RowLayout {
                spacing: 12

                AppOutlinedButton {
                    objectName: "shareSheetShare"
                    iconName: "share"
                    text: view.texts.share
                    onClicked: {
                        view.page.shareLogs();
                        shareSheet.close();
                    }
                }
                AppTextButton {
                    text: Texts.general.close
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
            textFormat: Text.PlainText
            font: Theme.textTheme.bodyMedium
            color: Theme.colorScheme.surface
        }

        Timer {
            id: snackTimer

            onTriggered: snackBar.visible = false
        }
    }
}
