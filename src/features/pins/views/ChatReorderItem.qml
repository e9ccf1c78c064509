pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Corvalund
import Corvalund.ChatList

// A row of the pin-order list: avatar, title, for a channel the last sender, the preview with
// links opening, and at the right the drag handle, which alone drags the row.
Item {
    id: item

    required property int index
    required property double chatId
    required property string displayTitle
    required property string avatarUrl
    required property string backgroundColor
    required property bool isChannel
    required property double lastMessageId
    required property string lastMessagePreview
    required property string lastMessageSenderName
    readonly property bool dragging: handle.active

    // The row was dropped at its card's place: the index it goes before, counted with it in place.
    signal dropped(int from, int to)

    objectName: "pinnedChat_" + item.chatId
    implicitHeight: 68
    z: item.dragging ? 10 : 0

    Rectangle {
        id: card

        width: item.width
        height: item.height - 4
        radius: 12
        color: Theme.cardColors.background
        scale: item.dragging ? 1.03 : 1

        UserAvatar {
            id: avatar

            anchors.left: parent.left
            anchors.leftMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            size: 40
            avatarUrl: item.avatarUrl
            backgroundColor: item.backgroundColor !== "" ? item.backgroundColor : Theme.cardColors.highlight
        }

        Column {
            anchors.left: avatar.right
            anchors.leftMargin: 10
            anchors.right: grip.left
            anchors.verticalCenter: parent.verticalCenter
            spacing: 1

            Label {
                width: parent.width
                text: item.displayTitle
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: Theme.textColors.main
                font: Theme.textTheme.titleSmall
            }

            Label {
                visible: item.isChannel && item.lastMessageSenderName !== ""
                width: parent.width
                text: item.lastMessageSenderName
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Theme.primaryText
                font: Theme.textTheme.labelSmall
            }

            MessagePreview {
                width: Math.min(implicitWidth, parent.width)
                html: item.lastMessagePreview
                messageId: item.lastMessageId
                linksOpen: true
            }
        }

        SvgIcon {
            id: grip

            objectName: "dragHandle"
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            name: "drag_indicator"
            size: 24

            HoverHandler {
                cursorShape: Qt.OpenHandCursor
            }

            DragHandler {
                id: handle

                target: card
                xAxis.enabled: false
                dragThreshold: 0
                cursorShape: Qt.ClosedHandCursor
                onActiveChanged: {
                    if (handle.active)
                        return;
                    const place = Math.max(0, Math.floor((item.y + card.y + card.height / 2) / item.height));
                    card.y = 0;
                    item.dropped(item.index, place > item.index ? place + 1 : place);
                }
            }
        }
    }
}
