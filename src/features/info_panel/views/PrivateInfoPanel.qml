import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvalund
import Corvalund.ChannelChat
import Corvalund.InfoPanel
import Corvalund.Profile

// The other user of a direct chat in the panel, or as the page of narrow windows: a header with
// the name and when the user was last seen, then the profile rows. Without a user: the bare top
// bar, on the panel with a progress indicator.
ColumnLayout {
    id: view

    // The users of the open chat and the own user: the other one of a one-to-one chat is shown.
    required property var chatUserIds
    required property double ownUserId
    required property ChannelMembersInfoCubit members
    property bool asPage: false
    // -1 for a group chat.
    readonly property double userId: {
        const others = (view.chatUserIds ?? []).filter(id => id !== view.ownUserId);
        return others.length === 1 ? others[0] : -1;
    }
    // The loaded user, only when it is the one asked for.
    readonly property var user: {
        const rows = view.members.state.isLoaded ? view.members.state.rows : [];
        return rows.find(row => row.userId === view.userId) ?? null;
    }

    signal closeRequested

    function load() {
        if (view.userId >= 0)
            view.members.load([view.userId]);
    }

    objectName: view.asPage ? "privateInfoPage" : "privateInfoPanel"
    spacing: 8
    Component.onCompleted: view.load()
    onUserIdChanged: view.load()

    InfoPanelTopBar {
        Layout.fillWidth: true
        Layout.topMargin: 8
        title: Texts.information
        asPage: view.asPage
        onCloseRequested: view.closeRequested()
    }

    RowLayout {
        objectName: "privateInfoHeader"
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        visible: view.user !== null
        spacing: 12

        UserAvatar {
            size: 48
            avatarUrl: view.user?.avatarUrl ?? ""
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            Label {
                objectName: "privateInfoName"
                Layout.fillWidth: true
                text: view.user?.fullName ?? ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: Theme.textColors.main
                font: Theme.textTheme.titleMedium
            }

            Label {
                objectName: "privateInfoLastSeen"
                Layout.fillWidth: true
                text: view.user?.lastSeenText ?? ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: Theme.textColors.secondary
                font: Theme.textTheme.bodySmall
            }
        }
    }

    Item {
        Layout.fillWidth: true
        Layout.fillHeight: true

        AppProgressIndicator {
            objectName: "privateInfoLoading"
            anchors.fill: parent
            visible: view.user === null && !view.asPage
        }

        Flickable {
            anchors.fill: parent
            anchors.margins: 16
            visible: view.user !== null
            clip: true
            contentHeight: details.implicitHeight

            Column {
                id: details

                width: parent.width
                spacing: 16

                ProfileInfoTile {
                    objectName: "privateInfoEmail"
                    width: details.width
                    title: Texts.email
                    value: view.user?.email ?? ""
                    icon: "mail"
                }

                ProfileInfoTile {
                    width: details.width
                    title: Texts.profilePersonalInfo.timeZone
                    value: view.user?.timezone ?? ""
                    icon: "schedule"
                }

                ProfileInfoTile {
                    width: details.width
                    title: Texts.profilePersonalInfo.position
                    value: view.user?.position ?? ""
                    icon: "business_center"
                }

                ProfileInfoTile {
                    width: details.width
                    title: Texts.profilePersonalInfo.manager
                    value: view.user?.manager ?? ""
                    icon: "handshake"
                }
            }
        }
    }
}
