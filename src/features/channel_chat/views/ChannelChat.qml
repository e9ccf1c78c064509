import QtQuick
import QtQuick.Controls
import Corvalund
import Corvalund.ChannelChat

// The page of a channel or one of its topics on narrow windows.
Item {
    id: page

    property double chatId: -1
    property double channelId: -1
    property var topicName
    property var messageId
    property var focusedMessageId

    objectName: "channelChatPage"

    ChannelChatView {
        id: view

        anchors.fill: parent
        wide: false
        chats: App.chatList(page)
        chatId: page.chatId
        channelId: page.channelId
        topicName: page.topicName ?? ""
        messageId: page.messageId ?? -1
        // The conversation opens at its first unread message, the marker above it.
        unreadMarkerId: page.messageId ?? -1
        focusedMessageId: page.focusedMessageId ?? -1
        // Escape leaves the page, as its back arrow does.
        onCloseRequested: App.router.pop()
    }

    ErrorSnackBar {}

    // The channel's next topic with unread messages replaces this page.
    Shortcut {
        objectName: "nextUnreadTopicShortcut"
        sequence: "Shift+N"
        context: Qt.WindowShortcut
        enabled: page.visible
        onActivated: App.nextUnreadTopicKey(page.Window.activeFocusItem, view.chatId, view.channelId, view.topicName)
    }
}
