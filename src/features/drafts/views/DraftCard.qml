import QtQuick
import QtQuick.Controls
import Corvalund

// One draft: its text (a few lines), what it is and whom it goes to, and the buttons that open
// its chat, edit it and delete it. Editing and deleting wait while the draft is busy.
Rectangle {
    id: card

    required property double draftId
    required property string content
    required property bool channel
    required property string recipients
    required property string topic
    required property bool pending
    property bool wide: false

    signal openRequested
    signal editRequested
    signal deleteRequested

    objectName: "draftCard_" + card.draftId
    implicitHeight: Math.max(details.implicitHeight, buttons.implicitHeight) + 32
    radius: 12
    color: Theme.cardColors.background
    border.width: 1
    border.color: Theme.dividerColor

    Column {
        id: details

        x: 16
        y: 16
        width: buttons.x - 16 - details.x
        spacing: 8

        Label {
            objectName: "draftContent"
            width: parent.width
            text: card.content
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: card.wide ? 6 : 4
            elide: Text.ElideRight
            color: Theme.textColors.main
            font: Theme.textTheme.bodyMedium
        }

        Flow {
            objectName: "draftMeta"
            width: parent.width
            spacing: 6

            DraftMetaItem {
                objectName: "draftKind"
                icon: card.channel ? "all_chats" : "alternate_email"
                text: card.channel ? Texts.inbox.channels : Texts.inbox.directMessages
            }

            DraftMetaItem {
                objectName: "draftRecipients"
                icon: "group"
                text: card.recipients
            }

            DraftMetaItem {
                objectName: "draftTopic"
                visible: card.topic !== ""
                icon: "mark_as_important"
                text: card.topic
            }
        }
    }

    Row {
        id: buttons

        anchors.right: parent.right
        anchors.rightMargin: 16
        y: 16
        spacing: 8

        AppIconButton {
            objectName: "draftOpen"
            iconName: "chat_bubble"
            Accessible.name: Texts.open
            ToolTip.visible: hovered
            ToolTip.text: Texts.open
            onClicked: card.openRequested()
        }

        AppIconButton {
            objectName: "draftEdit"
            enabled: !card.pending
            opacity: enabled ? 1 : 0.4
            iconName: "pencil_filled"
            Accessible.name: Texts.contextMenu.edit
            ToolTip.visible: hovered
            ToolTip.text: Texts.contextMenu.edit
            onClicked: card.editRequested()
        }

        AppIconButton {
            objectName: "draftDelete"
            enabled: !card.pending
            opacity: enabled ? 1 : 0.4
            iconName: "delete_outline"
            iconColor: Theme.colorScheme.error
            Accessible.name: Texts.contextMenu.delete
            ToolTip.visible: hovered
            ToolTip.text: Texts.contextMenu.delete
            onClicked: card.deleteRequested()
        }
    }
}
