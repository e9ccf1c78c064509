import QtQuick
import QtQuick.Controls
import Corvalund
import Corvalund.ChatList
import Corvalund.Theme

// A topic under a channel of the forwarding dialog: the channel's colour bar, "# name" (the
// full name as a tooltip), its last sender and message, the unread badge in the chat's muted
// style. A tap forwards to it.
Item {
    id: topic

    required property string topicName
    required property string lastMessageSenderName
    required property string lastMessagePreview
    required property int unreadCount
    property bool chatMuted: false
    property string chatColor: ""

    signal chosen

    objectName: "forwardTopic_" + topic.topicName
    implicitHeight: 60

    Rectangle {
        anchors.fill: parent
        anchors.leftMargin: 24
        radius: 8
        color: hover.hovered ? Theme.cardColors.highlight : "transparent"
    }

    Rectangle {
        id: bar

        x: 30
        anchors.verticalCenter: parent.verticalCenter
        width: 3
        height: parent.height - 16
        radius: 1.5
        color: ChatListViews.topicBarColor(topic.chatColor)
    }

    Column {
        anchors.left: bar.right
        anchors.leftMargin: 10
        anchors.right: badge.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2

        Label {
            id: name

            width: parent.width
            text: "# " + topic.topicName
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            color: Theme.textColors.main
            font: Theme.textTheme.titleSmall

            HoverHandler {
                id: nameHover
            }

            AppToolTip {
                text: topic.topicName
                visible: nameHover.hovered
            }
        }

        Label {
            width: parent.width
            visible: topic.lastMessageSenderName !== ""
            text: topic.lastMessageSenderName
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: Theme.textColors.main
            font: Theme.textTheme.bodySmall
        }

        MessagePreview {
            width: Math.min(implicitWidth, parent.width)
            html: topic.lastMessagePreview
        }
    }

    UnreadBadge {
        id: badge

        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        count: topic.unreadCount
        muted: topic.chatMuted
    }

    HoverHandler {
        id: hover
    }

    TapHandler {
        onTapped: topic.chosen()
    }
}
