import QtQuick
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
        anchors.fill: parent
        wide: false
        chatId: page.chatId
        channelId: page.channelId
        topicName: page.topicName ?? ""
        messageId: page.messageId ?? -1
        focusedMessageId: page.focusedMessageId ?? -1
    }

    ErrorSnackBar {}
}
