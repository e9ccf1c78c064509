import QtQuick
import Corvalund
import Corvalund.ChannelChat
import Corvalund.InfoPanel
import Corvalund.Profile

// The information panel of wide windows: what the panel's status asks for, inside the panel's
// frame. The panel's own members state holder serves the channel's member list and the other
// user of a direct chat; a detail view is built anew each time its status comes back.
Rectangle {
    id: panel

    // The users of the open direct or group chat; a channel's details come from the app-wide
    // channel state holder.
    property var chatUserIds: []
    property double ownUserId: -1
    // What the panel shows; the app-wide status unless told otherwise.
    property int status: App.infoPanelCubit.state.status
    readonly property ChannelMembersInfoCubit members: App.factory.channelMembersInfoCubit(panel)

    signal closeRequested

    objectName: "infoPanelContent"
    color: Theme.colorScheme.surface
    radius: 12
    clip: true

    Loader {
        objectName: "infoPanelDetails"
        anchors.fill: parent
        sourceComponent: {
            switch (panel.status) {
            case InfoPanelStatuses.InfoPanelStatus.channelInfo:
                return channelDetails;
            case InfoPanelStatuses.InfoPanelStatus.dmInfo:
                return directDetails;
            case InfoPanelStatuses.InfoPanelStatus.profileInfo:
                return profile;
            default:
                return null;
            }
        }
    }

    Component {
        id: channelDetails

        ChannelInfoPanel {
            title: App.channelChatCubit.title
            memberIds: App.channelChatCubit.channelMembers
            members: panel.members
            onCloseRequested: panel.closeRequested()
        }
    }

    Component {
        id: directDetails

        PrivateInfoPanel {
            chatUserIds: panel.chatUserIds
            ownUserId: panel.ownUserId
            members: panel.members
            onCloseRequested: panel.closeRequested()
        }
    }

    Component {
        id: profile

        Profile {
            wide: true
            canClose: true
            onCloseRequested: panel.closeRequested()
        }
    }
}
