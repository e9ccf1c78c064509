import QtQuick
import Corvalund
import Corvalund.ChannelChat
import Corvalund.InfoPanel

// The information of the open conversation as a page of narrow windows ("channel-info",
// "chat-info"): a channel's details and members, or the other user of a direct chat, each with
// a members state holder of the page's own. The route's values stand for the conversation
// below the page: the channel is (re)opened in the app-wide channel state holder, as the
// conversation would have.
Rectangle {
    id: page

    required property bool isChannel
    property double chatId: -1
    property double channelId: -1
    property string topicName: ""
    property var userIds: []
    readonly property ChannelMembersInfoCubit members: App.factory.channelMembersInfoCubit(page)

    objectName: "infoPage"
    color: Theme.colorScheme.surface
    Component.onCompleted: {
        if (page.isChannel && page.channelId >= 0)
            App.channelChatCubit.openChannel(page.channelId, page.topicName);
    }

    Loader {
        anchors.fill: parent
        sourceComponent: page.isChannel ? channelPage : privatePage
    }

    Component {
        id: channelPage

        ChannelInfoPage {
            title: App.channelChatCubit.title
            memberIds: App.channelChatCubit.channelMembers
            members: page.members
        }
    }

    Component {
        id: privatePage

        PrivateInfoPage {
            chatUserIds: page.userIds
            ownUserId: App.profileCubit.state.hasUser ? App.profileCubit.state.userId : -1
            members: page.members
        }
    }
}
