import QtQuick
import QtQuick.Controls
import Corvalund

// A plain chat row over the chat list's roles: avatar, title, sender and preview, unread count.
Rectangle {
    id: row

    required property int index
    required property var chatId
    required property int type
    required property string displayTitle
    required property string avatarUrl
    required property string lastMessagePreview
    required property string lastMessageSenderName
    required property int unreadCount
    required property bool isPinned
    required property bool isMuted
    required property string colorString
    required property var channelId
    property bool selected: false

    signal tapped(int index)

    objectName: "chatRow_" + row.chatId
    height: 64
    color: row.selected ? Theme.cardColors.highlight : (hover.hovered ? Theme.cardColors.background : "transparent")
    radius: 8

    UserAvatar {
        id: avatar

        anchors.left: parent.left
        anchors.leftMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        size: 44
        avatarUrl: row.avatarUrl
        icon: row.type === 2 ? "group" : "person"
        backgroundColor: row.colorString !== "" ? row.colorString : Theme.cardColors.highlight
    }

    Column {
        anchors.left: avatar.right
        anchors.leftMargin: 10
        anchors.right: badge.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2

        Label {
            width: parent.width
            text: row.displayTitle
            elide: Text.ElideRight
            maximumLineCount: 1
            color: Theme.textColors.main
            font: Theme.textTheme.titleSmall
        }

        Label {
            width: parent.width
            text: row.lastMessageSenderName
            visible: row.type === 2 && text !== ""
            elide: Text.ElideRight
            color: Theme.colorScheme.primary
            font: Theme.textTheme.bodySmall
        }

        Label {
            width: parent.width
            text: row.lastMessagePreview
            textFormat: Text.StyledText
            elide: Text.ElideRight
            maximumLineCount: 1
            color: Theme.textColors.secondary
            font: Theme.textTheme.bodySmall
        }
    }

    MessengerCountBadge {
        id: badge

        objectName: "rowBadge"
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        count: row.unreadCount
        muted: row.isMuted
    }

    HoverHandler {
        id: hover

        cursorShape: Qt.PointingHandCursor
    }

    TapHandler {
        onTapped: row.tapped(row.index)
    }
}
