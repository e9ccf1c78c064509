import QtQuick
import QtQuick.Controls
import Corvalund
import Corvalund.ChatList
import Corvalund.Theme

// One row of the chat list, from the list model's role values: avatar, title with the muted
// mark, for a channel the last sender, the message preview; at the right the pinned mark, the
// time (or, for a channel on a wide window, the expand arrow) and the unread badge. A channel
// row on a wide window expands in place into its topics. The right mouse button opens the
// chat's context menu at the pointer.
Item {
    id: row

    required property double chatId
    required property bool isChannel
    required property string displayTitle
    required property string avatarUrl
    required property string backgroundColor
    required property double lastMessageId
    required property string lastMessagePreview
    required property string lastMessageTime
    required property string lastMessageSenderName
    required property int unreadCount
    required property bool isPinned
    required property bool isMuted
    required property var channelId
    required property int topicCount
    required property bool expanded
    required property bool allTopicsShown
    // A pin or unpin from the menu is under way.
    required property bool pinPending
    // Given by the list.
    property bool topicPanelOpen: false
    property double selectedChatId: -1
    property bool wide: ScreenSizes.currentSize(Window.width) <= ScreenSizeClasses.ScreenSize.lTablet
    // The list's model: it keeps the rows' marks by chat id and does what a row asks.
    property ChatListModel rowMarks: null
    // A tap that expanded the row waits for the channel's topics: the chat tapped and the
    // selection at the time.
    property var expandingTap: null
    readonly property bool selected: row.chatId === row.selectedChatId
    readonly property bool expandable: row.isChannel && row.wide

    // The list's tap handling (selection, the topic panel or the conversation) for the chat
    // tapped, which this row may no longer show by then.
    signal tapped(double tappedChatId)

    function setExpanded(value) {
        if (row.rowMarks)
            row.rowMarks.setExpanded(row.chatId, value);
    }

    function tap() {
        if (!row.isChannel) {
            row.tapped(row.chatId);
            return;
        }
        if (!row.wide) {
            row.rowMarks?.loadTopics(row.channelId);
            row.tapped(row.chatId);
            return;
        }
        const expanding = !row.expanded;
        row.setExpanded(expanding);
        if (!expanding || !row.rowMarks)
            return;
        // While the topics load, live messages may move or recycle this row and the user may
        // select something else: the tap holds for this chat while nothing was selected since.
        row.expandingTap = {
            "chatId": row.chatId,
            "channelId": row.channelId,
            "selectedAtTap": row.selectedChatId
        };
        row.rowMarks.getChannelTopics(row.channelId);
    }

    function tapArrow() {
        const expanding = !row.expanded;
        row.setExpanded(expanding);
        if (expanding && row.topicCount <= 0)
            row.rowMarks?.getChannelTopics(row.channelId);
    }

    function openMenu(position) {
        ChatMenuSlot.showAt(Qt.resolvedUrl("ChatContextMenu.qml"), row, position, 270, 56, {
                "chatId": row.chatId,
                "isChannel": row.isChannel,
                "isPinned": row.isPinned,
                "isMuted": row.isMuted,
                "channelId": row.channelId ?? -1,
                "chats": row.rowMarks
            });
    }

    objectName: "chatItem_" + row.chatId
    implicitWidth: 315
    implicitHeight: card.height + topicsBox.height

    Connections {
        function onChannelTopicsLoaded(channelId) {
            const tap = row.expandingTap;
            if (tap.channelId !== channelId)
                return;
            row.expandingTap = null;
            if (row.selectedChatId === tap.selectedAtTap)
                row.tapped(tap.chatId);
        }

        target: row.rowMarks
        enabled: row.expandingTap !== null
    }

    Rectangle {
        id: card

        objectName: "chatItemCard"
        width: row.width
        height: row.wide ? 64 : 72
        radius: 12
        color: row.topicPanelOpen ? "transparent" : (row.selected ? Theme.cardColors.highlight : Theme.cardColors.background)

        Behavior on color  {
            ColorAnimation {
                duration: 200
            }
        }

        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: Theme.cardColors.highlight
            visible: hover.hovered
        }

        Rectangle {
            objectName: "selectedMark"
            visible: row.topicPanelOpen && row.selected
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            width: 3
            height: parent.height / 2
            radius: 1.5
            color: Theme.textColors.muted
        }

        UserAvatar {
            id: avatar

            anchors.left: parent.left
            anchors.leftMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            size: row.wide ? 40 : 48
            avatarUrl: row.avatarUrl
            backgroundColor: row.backgroundColor !== "" ? row.backgroundColor : Theme.cardColors.highlight
        }

        Column {
            anchors.left: avatar.right
            anchors.leftMargin: 10
            anchors.right: trailing.left
            anchors.rightMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            spacing: 1

            Row {
                spacing: 4
                width: parent.width

                Label {
                    objectName: "chatTitle"
                    width: Math.min(implicitWidth, 185, parent.width - 40)
                    text: row.displayTitle
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: Theme.textColors.main
                    font: Theme.textTheme.titleSmall
                }

                AppProgressIndicator {
                    objectName: "pinSpinner"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: row.pinPending
                    size: 14
                }

                SvgIcon {
                    objectName: "mutedMark"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: row.isMuted
                    name: "headset_off"
                    size: 14
                    color: Theme.iconColors.secondary
                }
            }

            Label {
                visible: row.isChannel && row.lastMessageSenderName !== ""
                width: parent.width
                text: row.lastMessageSenderName
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: Theme.primaryText
                font: Theme.textTheme.labelSmall
            }

            MessagePreview {
                width: Math.min(implicitWidth, parent.width)
                html: row.lastMessagePreview
                messageId: row.lastMessageId
                wide: row.wide
            }
        }

        Column {
            id: trailing

            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4

            Row {
                anchors.right: parent.right
                spacing: 4

                SvgIcon {
                    objectName: "pinnedMark"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: row.isPinned
                    name: "pinned"
                    size: 16
                    color: Theme.iconColors.secondary
                }

                TapEffectIcon {
                    id: expandArrow

                    objectName: "expandArrow"
                    visible: row.expandable
                    anchors.verticalCenter: parent.verticalCenter
                    onTapped: row.tapArrow()

                    SvgIcon {
                        name: "arrow_down"
                        size: 20
                        rotation: row.expanded ? 180 : 0

                        Behavior on rotation  {
                            NumberAnimation {
                                duration: 200
                            }
                        }
                    }
                }

                Label {
                    objectName: "chatTime"
                    visible: !row.expandable
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.lastMessageTime
                    textFormat: Text.PlainText
                    color: Theme.textColors.secondary
                    font: Theme.textTheme.labelSmall
                }
            }

            UnreadBadge {
                objectName: "chatUnreadBadge"
                anchors.right: parent.right
                count: row.unreadCount
                muted: row.isMuted
            }
        }

        HoverHandler {
            id: hover

            cursorShape: Qt.PointingHandCursor
        }

        TapHandler {
            objectName: "chatTap"
            // A tap on the expand arrow is the arrow's alone.
            onTapped: (eventPoint, button) => {
                const onArrow = expandArrow.mapFromItem(card, eventPoint.position);
                if (expandArrow.visible && expandArrow.contains(onArrow))
                    return;
                row.tap();
            }
        }

        TapHandler {
            acceptedButtons: Qt.RightButton
            acceptedDevices: PointerDevice.Mouse
            onPressedChanged: {
                if (pressed)
                    row.openMenu(point.position);
            }
        }
    }

    Item {
        id: topicsBox

        anchors.top: card.bottom
        width: row.width
        height: row.expandable && row.expanded ? topicsLoader.height : 0
        clip: true

        Behavior on height  {
            NumberAnimation {
                duration: 220
                easing.type: Easing.InOutQuad
            }
        }

        Loader {
            id: topicsLoader

            width: parent.width
            active: row.expandable && row.expanded

            sourceComponent: TopicsUnderChat {
                chats: row.rowMarks
                chatId: row.chatId
                channelId: row.channelId ?? -1
                isMuted: row.isMuted
                backgroundColor: row.backgroundColor
                allTopicsShown: row.allTopicsShown
                onAllTopicsShownToggled: shown => {
                    if (row.rowMarks)
                        row.rowMarks.setAllTopicsShown(row.chatId, shown);
                }
            }
        }
    }
}
