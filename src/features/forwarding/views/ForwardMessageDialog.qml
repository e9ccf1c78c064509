pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvalund
import Corvalund.Forwarding

// Forwards messages to a chat of the organization: the selection of the moment, else the one
// message whose menu opened it. Choosing a direct or group chat, or a topic under an expanded
// channel, stores the messages as the forward list and opens that conversation.
AppDialog {
    id: dialog

    // The message whose context menu opened the dialog; -1 from the select-mode footer.
    property double messageId: -1
    readonly property ForwardMessageDialogState dialogState: App.forwardMessageDialog(dialog)

    objectName: "forwardMessageDialog"
    width: 400
    height: 660
    padding: 16
    Component.onCompleted: {
        dialog.dialogState.start(dialog.messageId);
        dialog.open();
    }

    Binding {
        target: dialog.dialogState
        property: "windowWidth"
        // The overlay spans the window: its width decides between pane and page.
        when: dialog.Overlay.overlay !== null
        value: dialog.Overlay.overlay?.width ?? 0
    }

    Connections {
        target: dialog.dialogState

        function onCloseRequested() {
            dialog.close();
        }

        function onFailed(text) {
            ViewHelpers.showErrorText(text);
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 12

        Label {
            objectName: "forwardTitle"
            Layout.fillWidth: true
            text: dialog.dialogState.title
            textFormat: Text.PlainText
            color: Theme.colorScheme.onSurface
            font: Theme.textTheme.titleLarge
        }

        AppTextField {
            objectName: "forwardSearch"
            Layout.fillWidth: true
            placeholderText: Texts.search
            rightPadding: 40
            onTextChanged: dialog.dialogState.setQuery(text)

            SvgIcon {
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                name: "search"
                size: 20
            }
        }

        ListView {
            id: tabStrip

            objectName: "forwardTabs"
            Layout.fillWidth: true
            Layout.preferredHeight: 48
            orientation: ListView.Horizontal
            spacing: 4
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: dialog.dialogState.tabs

            // A wheel over the strip scrolls it sideways, a vertical turn as well.
            WheelHandler {
                acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
                onWheel: event => {
                    const delta = event.angleDelta.x !== 0 ? event.angleDelta.x : event.angleDelta.y;
                    const end = Math.max(0, tabStrip.contentWidth - tabStrip.width);
                    tabStrip.contentX = Math.min(end, Math.max(0, tabStrip.contentX - delta));
                }
            }

            delegate: Item {
                id: tab

                required property int index
                required property string modelData
                readonly property bool chosen: tab.index === dialog.dialogState.tabIndex

                objectName: "forwardTab_" + tab.index
                width: tabLabel.implicitWidth + 24
                height: tabStrip.height

                Label {
                    id: tabLabel

                    anchors.centerIn: parent
                    text: tab.modelData
                    textFormat: Text.PlainText
                    font: Theme.textTheme.labelLarge
                    color: Theme.colorScheme.onSurface
                    opacity: tab.chosen ? 1 : 0.7
                }

                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 2
                    visible: tab.chosen
                    color: Theme.colorScheme.primary
                }

                TapHandler {
                    cursorShape: Qt.PointingHandCursor
                    onTapped: dialog.dialogState.chooseTab(tab.index)
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            radius: 8
            color: "transparent"
            border.width: 1
            border.color: Theme.dividerColor
            clip: true

            AppProgressIndicator {
                objectName: "forwardLoading"
                anchors.fill: parent
                visible: !dialog.dialogState.loaded
            }

            ListView {
                id: chatList

                objectName: "forwardChats"
                anchors.fill: parent
                anchors.margins: 4
                visible: dialog.dialogState.loaded
                spacing: 4
                clip: true
                model: dialog.dialogState.chats

                delegate: ForwardChatItem {
                    width: chatList.width
                    dialogState: dialog.dialogState
                }
            }
        }

        AppTextButton {
            objectName: "forwardCancel"
            Layout.alignment: Qt.AlignRight
            text: Texts.general.cancel
            onClicked: dialog.close()
        }
    }
}
