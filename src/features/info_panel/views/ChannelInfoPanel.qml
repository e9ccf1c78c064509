pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvalund
import Corvalund.ChannelChat
import Corvalund.InfoPanel

// A channel's details in the panel, or as the page of narrow windows: its title and member
// count, then the members with their presence. The members load when the view is shown with member ids, and again when another
// channel's ids arrive while it stays shown.
ColumnLayout {
    id: view

    required property string title
    required property var memberIds
    required property ChannelMembersInfoCubit members
    // The page: a way back instead of the close button, and the list in a box of its own.
    property bool asPage: false
    readonly property int memberCount: view.memberIds ? view.memberIds.length : 0
    // Changes only with the members, not with every state of the channel.
    readonly property string memberKey: view.memberCount > 0 ? view.memberIds.join(",") : ""

    signal closeRequested

    function load() {
        if (view.memberKey !== "")
            view.members.load(view.memberIds);
    }

    objectName: view.asPage ? "channelInfoPage" : "channelInfoPanel"
    spacing: 8
    Component.onCompleted: view.load()
    onMemberKeyChanged: view.load()

    InfoPanelTopBar {
        Layout.fillWidth: true
        Layout.topMargin: 8
        title: Texts.messengerView.channelInformation
        asPage: view.asPage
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
                textFormat: Text.PlainText
                elide: view.asPage ? Text.ElideNone : Text.ElideRight
                wrapMode: view.asPage ? Text.Wrap : Text.NoWrap
                maximumLineCount: view.asPage ? 3 : 1
                color: Theme.textColors.main
                font: Theme.textTheme.titleMedium
            }

            Label {
                objectName: "channelInfoCount"
                text: Texts.group.membersCount(view.memberCount)
                textFormat: Text.PlainText
                color: Theme.textColors.secondary
                font.family: Theme.fontFamily
                font.pixelSize: 14
            }
        }
    }

    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 4
        Layout.topMargin: 8

        Label {
            Layout.fillWidth: true
            text: Texts.group.members
            color: Theme.textColors.main
            font: Theme.textTheme.titleSmall
        }

        // Adding members is not offered yet: the button is there, but does nothing.
        AppIconButton {
            objectName: "addChannelMember"
            visible: view.asPage
            enabled: false
            iconName: "person_add"
        }
    }

    Item {
        Layout.fillWidth: true
        Layout.fillHeight: !view.asPage
        Layout.preferredHeight: view.asPage ? 400 : -1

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

    Item {
        Layout.fillHeight: view.asPage
        visible: view.asPage
    }
}
