pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Corvalund
import Corvalund.ChatList
import Corvalund.Theme

// A topic row of the narrow topic panel: the channel's colour bar, "# name", the last sender,
// the preview with links opening, and the unread badge (never grey). A tap opens the topic's
// conversation page; a long press offers "Read all messages".
Item {
    id: topic

    required property string topicName
    required property double maxId
    required property string lastMessageSenderName
    required property string lastMessagePreview
    required property int unreadCount
    required property double firstUnreadMessageId
    required property bool placeholder
    // The chat list's model: it does what the row asks.
    required property ChatListModel chats
    property double chatId: -1
    property double channelId: -1
    property string chatColor: ""

    function open() {
        App.router.pushNamed("/channel-chat/topic", {
                "chatId": String(topic.chatId),
                "channelId": String(topic.channelId),
                "topicName": topic.topicName
            }, {
                "messageId": topic.firstUnreadMessageId >= 0 ? topic.firstUnreadMessageId : null,
                "focusedMessageId": null
            });
    }

    objectName: "mobileTopicItem_" + topic.topicName
    implicitHeight: 64

    Rectangle {
        id: bar

        x: 16
        anchors.verticalCenter: parent.verticalCenter
        width: 3
        height: parent.height - 16
        radius: 1.5
        color: topic.chatColor !== "" ? topic.chatColor : "transparent"
    }

    Column {
        anchors.left: bar.right
        anchors.leftMargin: 10
        anchors.right: badge.left
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        spacing: 1

        Label {
            id: title

            width: Math.min(implicitWidth, parent.width)
            text: "# " + topic.topicName
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            color: Theme.textColors.main
            font: Theme.textTheme.bodyMedium

            HoverHandler {
                id: titleHover
            }

            AppToolTip {
                text: topic.topicName
                visible: titleHover.hovered && title.truncated
                delay: 500
            }
        }

        Label {
            visible: topic.lastMessageSenderName !== ""
            width: parent.width
            text: topic.lastMessageSenderName
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            color: Theme.primaryText
            font: Theme.textTheme.labelSmall
        }

        MessagePreview {
            width: Math.min(implicitWidth, parent.width)
            html: topic.lastMessagePreview
            messageId: topic.maxId
            linksOpen: true
            wide: false
        }
    }

    UnreadBadge {
        id: badge

        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        count: topic.unreadCount
    }

    // The tap is the row's alone: the chat list lies under the panel.
    TapHandler {
        enabled: !topic.placeholder
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: topic.open()
        onLongPressed: readAllPopup.open()
    }

    Popup {
        id: readAllPopup

        objectName: "topicReadAllPopup"
        x: (topic.width - width) / 2
        y: topic.mapToItem(null, 0, 0).y > height + 8 ? -height - 4 : topic.height + 4
        padding: 4
        palette.window: Theme.colorScheme.surface

        enter: Transition {
            NumberAnimation {
                property: "opacity"
                from: 0
                to: 1
                duration: 150
            }
        }

        AppTextButton {
            text: Texts.readAllMessages
            onClicked: {
                readAllPopup.close();
                topic.chats?.readAllMessages(topic.chatId, topic.topicName);
            }
        }
    }
}
