import QtQuick
import Corvalund
import Corvalund.Chat

// The page of a direct or group conversation on narrow windows.
Item {
    id: page

    property double chatId: -1
    property var userIds: []
    property var messageId
    property var focusedMessageId

    objectName: "chatPage"

    ChatView {
        anchors.fill: parent
        wide: false
        chats: App.chatList(page)
        chatId: page.chatId
        userIds: page.userIds
        messageId: page.messageId ?? -1
        // The conversation opens at its first unread message, the marker above it.
        unreadMarkerId: page.messageId ?? -1
        focusedMessageId: page.focusedMessageId ?? -1
        // Escape leaves the page, as its back arrow does.
        onCloseRequested: App.router.pop()
    }

    ErrorSnackBar {}
}
