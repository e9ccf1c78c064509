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
                icon: "tag"
                text: card.topic
            }
        }
    }

    // Beside the text: on a wide card all three on one line at the end; on a narrow one they
    // keep to a third of the inside and wrap from the start, so the text keeps its width.
    Flow {
        id: buttons

        readonly property real oneLine: 3 * openButton.implicitWidth + 2 * buttons.spacing

        objectName: "draftButtons"
        x: card.width - 16 - buttons.width
        y: 16
        width: card.wide ? buttons.oneLine : Math.min(buttons.oneLine, Math.max(openButton.implicitWidth, (card.width - 32) * 0.3))
        spacing: 8

        AppIconButton {
            id: openButton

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
            iconName: "pencil_filled"
            iconColor: enabled ? Theme.iconColors.regular : Theme.disabledColor
            Accessible.name: Texts.contextMenu.edit
            ToolTip.visible: hovered
            ToolTip.text: Texts.contextMenu.edit
            onClicked: card.editRequested()
        }

        AppIconButton {
            objectName: "draftDelete"
            enabled: !card.pending
            iconName: "delete_outline"
            iconColor: enabled ? Theme.colorScheme.error : Theme.disabledColor
            Accessible.name: Texts.contextMenu.delete
            ToolTip.visible: hovered
            ToolTip.text: Texts.contextMenu.delete
            onClicked: card.deleteRequested()
        }
    }
}
