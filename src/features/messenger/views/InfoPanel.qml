import QtQuick
import Corvalund

// The information panel of wide windows: what the panel's status asks for, inside the panel's
// frame. The panel's own members state holder serves the channel's member list and the other
// user of a direct chat; a detail view is built anew each time its status comes back.
Rectangle {
    id: panel

    // The open channel's (or topic's) title, and the member ids of the open chat: a channel's
    // members, or the users of a direct or group chat.
    property string channelTitle: ""
    property var chatUserIds: []
    property int ownUserId: -1
    // The other user of a one-to-one chat; -1 for a group chat.
    readonly property int dmUserId: {
        const others = panel.chatUserIds.filter(id => id !== panel.ownUserId);
        return others.length === 1 ? others[0] : -1;
    }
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
            title: panel.channelTitle
            memberIds: panel.chatUserIds
            members: panel.members
            onCloseRequested: panel.closeRequested()
        }
    }

    Component {
        id: directDetails

        PrivateInfoPanel {
            userId: panel.dmUserId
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
