pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Corvalund
import Corvalund.ChatList
import Corvalund.Theme

// A topic row under an expanded channel (wide windows): the channel's colour bar, "# name"
// with the muted mark, the last sender, the preview with links opening, and the unread badge
// (grey when the channel or the topic is muted). A tap opens the topic; the right mouse button
// opens its menu at the pointer.
Item {
    id: topic

    required property string topicName
    required property double maxId
    required property string lastMessageSenderName
    required property string lastMessagePreview
    required property int unreadCount
    required property bool isMuted
    required property bool selected
    required property bool placeholder
    required property double chatId
    // The chat list's model: it does what the row and its menu ask.
    required property ChatListModel chats
    property double channelId: -1
    property bool chatMuted: false
    property string chatColor: ""

    function openMenu(position) {
        const label = Texts.readAllMessages;
        const font = Qt.font({
                "family": Theme.textTheme.bodyMedium.family,
                "pixelSize": Theme.textTheme.bodyMedium.pixelSize,
                "weight": Font.Medium
            });
        const width = ChatListViews.topicMenuWidth(label, font, Window.width);
        TopicMenuSlot.showAt(Qt.resolvedUrl("TopicContextMenu.qml"), topic, position, width, 52, {
                "chatId": topic.chatId,
                "topicName": topic.topicName,
                "topicMuted": topic.isMuted,
                "channelId": topic.channelId,
                "menuWidth": width,
                "chats": topic.chats
            });
    }

    objectName: "topicItem_" + topic.topicName
    implicitHeight: 60

    Rectangle {
        anchors.fill: parent
        anchors.leftMargin: 24
        radius: 8
        color: topic.selected || hover.hovered ? Theme.cardColors.highlight : "transparent"
    }

    Rectangle {
        id: bar

        x: 30
        anchors.verticalCenter: parent.verticalCenter
        width: 3
        height: parent.height - 16
        radius: 1.5
        color: ChatListViews.topicBarColor(topic.chatColor)
        opacity: topic.placeholder ? 0.4 : 1
    }

    Column {
        opacity: topic.placeholder ? 0.4 : 1
        anchors.left: bar.right
        anchors.leftMargin: 10
        anchors.right: badge.left
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        spacing: 1

        Row {
            width: parent.width
            spacing: 4

            Label {
                id: title

                objectName: "topicTitle"
                width: Math.min(implicitWidth, parent.width - 20)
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

            SvgIcon {
                objectName: "topicMutedMark"
                anchors.verticalCenter: parent.verticalCenter
                visible: topic.isMuted
                name: "headset_off"
                size: 14
                color: Theme.iconColors.secondary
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
        }
    }

    UnreadBadge {
        id: badge

        objectName: "topicUnreadBadge"
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 10
        count: topic.unreadCount
        muted: topic.chatMuted || topic.isMuted
    }

    HoverHandler {
        id: hover

        cursorShape: Qt.PointingHandCursor
    }

    TapHandler {
        enabled: !topic.placeholder
        onTapped: topic.chats?.selectTopic(topic.chatId, topic.topicName)
    }

    TapHandler {
        enabled: !topic.placeholder
        acceptedButtons: Qt.RightButton
        acceptedDevices: PointerDevice.Mouse
        onPressedChanged: {
            if (pressed)
                topic.openMenu(point.position);
        }
    }
}
