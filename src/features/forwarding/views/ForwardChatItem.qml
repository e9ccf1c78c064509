pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Corvalund
import Corvalund.ChatList
import Corvalund.Forwarding

// A chat of the forwarding dialog, drawn like a chat-list row. A direct or group chat shows
// its last message's time and forwards on a tap; a channel shows an arrow that lists its
// topics below it (placeholders until they are loaded), and a topic forwards on a tap.
Column {
    id: row

    required property ForwardMessageDialogState dialogState
    required property double chatId
    required property string displayTitle
    required property string avatarUrl
    required property double lastMessageId
    required property string lastMessagePreview
    required property string lastMessageSenderName
    required property string lastMessageTime
    required property int unreadCount
    required property bool isPinned
    required property bool isMuted
    required property bool isChannel
    required property string backgroundColor
    required property bool expanded
    // The topics as rows, and whether they are loaded. Read again with every new list.
    property var topics: row.dialogState.topicsOf(row.chatId)
    property bool topicsLoaded: row.dialogState.topicsLoaded(row.chatId)

    objectName: "forwardChat_" + row.chatId

    Connections {
        target: row.dialogState

        function onChanged() {
            row.topics = row.dialogState.topicsOf(row.chatId);
            row.topicsLoaded = row.dialogState.topicsLoaded(row.chatId);
        }
    }

    Item {
        width: row.width
        height: 64

        Rectangle {
            anchors.fill: parent
            radius: 8
            color: hover.hovered ? Theme.cardColors.highlight : "transparent"
        }

        UserAvatar {
            id: avatar

            anchors.left: parent.left
            anchors.leftMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            size: 40
            avatarUrl: row.avatarUrl
            icon: row.isChannel ? "group" : "person"
            backgroundColor: row.backgroundColor !== "" ? row.backgroundColor : Theme.cardColors.highlight
        }

        Column {
            anchors.left: avatar.right
            anchors.leftMargin: 10
            anchors.right: trailing.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2

            Label {
                width: parent.width
                text: row.displayTitle
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: Theme.textColors.main
                font: Theme.textTheme.titleSmall
            }

            Label {
                width: parent.width
                visible: row.isChannel && row.lastMessageSenderName !== ""
                text: row.lastMessageSenderName
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Theme.textColors.main
                font: Theme.textTheme.bodySmall
            }

            MessagePreview {
                width: Math.min(implicitWidth, parent.width)
                html: row.lastMessagePreview
                messageId: row.lastMessageId
            }
        }

        Column {
            id: trailing

            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4

            Row {
                anchors.right: parent.right
                spacing: 4

                SvgIcon {
                    visible: row.isPinned
                    name: "pinned"
                    size: 16
                }

                Label {
                    visible: !row.isChannel
                    text: row.lastMessageTime
                    textFormat: Text.PlainText
                    color: Theme.colorScheme.onSurface
                    opacity: 0.7
                    font: Theme.textTheme.bodySmall
                }

                AppIconButton {
                    objectName: "forwardExpand_" + row.chatId
                    visible: row.isChannel
                    iconName: "arrow_down"
                    iconSize: 20
                    rotation: row.expanded ? 180 : 0
                    onClicked: row.dialogState.toggleExpanded(row.chatId)

                    Behavior on rotation  {
                        NumberAnimation {
                            duration: 200
                        }
                    }
                }
            }

            UnreadBadge {
                anchors.right: parent.right
                count: row.unreadCount
                muted: row.isMuted
            }
        }

        HoverHandler {
            id: hover
        }

        TapHandler {
            onTapped: {
                if (!row.isChannel)
                    row.dialogState.chooseChat(row.chatId);
            }
        }
    }

    Item {
        width: row.width
        height: row.expanded ? topicColumn.implicitHeight : 0
        clip: true

        Behavior on height  {
            NumberAnimation {
                duration: 220
                easing.type: Easing.InOutQuad
            }
        }

        Column {
            id: topicColumn

            width: parent.width
            visible: row.expanded

            // Only an expanded row builds its topics.
            Repeater {
                model: row.expanded ? row.topics : []

                ForwardTopicItem {
                    required property var modelData

                    width: topicColumn.width
                    topicName: modelData.topicName
                    lastMessageSenderName: modelData.lastMessageSenderName
                    lastMessagePreview: modelData.lastMessagePreview
                    unreadCount: modelData.unreadCount
                    chatMuted: row.isMuted
                    chatColor: row.backgroundColor
                    onChosen: row.dialogState.chooseTopic(row.chatId, topicName)
                }
            }

            // Four loading placeholders while the topics are not there.
            Repeater {
                model: row.expanded && !row.topicsLoaded ? 4 : 0

                Item {
                    objectName: "forwardTopicPlaceholder"
                    width: topicColumn.width
                    height: 52

                    Rectangle {
                        x: 40
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width * 0.6
                        height: 14
                        radius: 7
                        color: Theme.cardColors.highlight
                    }
                }
            }
        }
    }
}
