import QtQuick
import Corvalund
import Corvalund.MessageList

// A channel's topic as a narrow window shows it: the message list over the app-wide channel
// holder, opened on `channelId` and `topic`, with the unread marker above `unreadMarkerId`.
Rectangle {
    id: host

    property double channelId: -1
    property string topic: ""
    property double unreadMarkerId: -1

    objectName: "messagesListHost"
    color: Theme.pageBackground
    Component.onCompleted: App.channelChatCubit.openChannel(host.channelId, host.topic)

    MessagesList {
        anchors.fill: parent
        messages: App.channelChatCubit.messages
        isLoadingMore: App.channelChatCubit.isLoadingMore
        isFoundOldestMessage: App.channelChatCubit.isFoundOldestMessage
        isFoundNewestMessage: App.channelChatCubit.isFoundNewestMessage
        myUserId: App.profileCubit.state.hasUser ? App.profileCubit.state.userId : -1
        unreadMarkerId: host.unreadMarkerId
        reportsReads: false
    }
}
