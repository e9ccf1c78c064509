import QtQuick
import Corvalund
import Corvalund.MessageList

// A message row on a page, as the message list places it, over the app-wide channel
// conversation: its reply, selection and menu go where a list's rows send them.
Rectangle {
    id: host

    color: Theme.pageBackground

    MessageItem {
        id: row

        objectName: "hostRow"
        y: 40
        width: host.width
        chatWidget: App.chatWidget(host, App.channelChatCubit)
        messageModel: App.channelChatCubit.messages
        isSelectMode: App.messagesSelectCubit.isSelectMode
        isSelected: App.messagesSelectCubit.selectedIds.indexOf(row.messageId) >= 0
    }
}
