pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvalund

// A channel's details in the panel: its title and member count, then the members with their
// presence. The members load once, when the view is first shown with member ids.
ColumnLayout {
    id: view

    required property string title
    required property var memberIds
    required property ChannelMembersInfoCubit members
    readonly property int memberCount: view.memberIds ? view.memberIds.length : 0

    signal closeRequested

    objectName: "channelInfoPanel"
    spacing: 8
    Component.onCompleted: {
        if (view.memberCount > 0)
            view.members.load(view.memberIds);
    }

    InfoPanelTopBar {
        Layout.fillWidth: true
        Layout.topMargin: 8
        title: Texts.messengerView.channelInformation
        onCloseRequested: view.closeRequested()
    }

    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        spacing: 12

        UserAvatar {
            size: 48
            icon: "group"
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            Label {
                objectName: "channelInfoTitle"
                Layout.fillWidth: true
                text: view.title
                elide: Text.ElideRight
                maximumLineCount: 1
                color: Theme.textColors.main
                font: Theme.textTheme.titleMedium
            }

            Label {
                objectName: "channelInfoCount"
                text: Texts.group.membersCount(view.memberCount)
                color: Theme.textColors.secondary
                font.family: Theme.fontFamily
                font.pixelSize: 14
            }
        }
    }

    Label {
        Layout.leftMargin: 16
        Layout.topMargin: 8
        text: Texts.group.members
        color: Theme.textColors.main
        font: Theme.textTheme.titleSmall
    }

    Item {
        Layout.fillWidth: true
        Layout.fillHeight: true

        AppProgressIndicator {
            objectName: "channelMembersLoading"
            anchors.fill: parent
            visible: !view.members.state.isLoaded
        }

        ListView {
            id: memberList

            objectName: "channelMembers"
            anchors.fill: parent
            anchors.leftMargin: 8
            anchors.rightMargin: 8
            visible: view.members.state.isLoaded
            clip: true
            spacing: 4
            model: view.members.state.rows

            delegate: InfoPanelMemberItem {
                required property var modelData

                width: memberList.width
                member: modelData
            }
        }
    }
}
