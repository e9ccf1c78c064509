pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvalund
import Corvalund.Organizations
import Corvalund.Profile

// The bar above the content on wide windows: a title strip, then the organizations on the left,
// the branch buttons in the middle and the own profile on the right.
Rectangle {
    id: appBar

    // The branch shown: 0 my activity, 1 messenger, 2 calendar, 3 mail, 4 profile.
    property int currentIndex: 1
    property string title: Texts.messenger
    readonly property profileState profile: App.profileCubit.state
    readonly property var roleKeys: ["owner", "admin", "moderator", "member", "guest"]

    signal branchSelected(int index)

    // The title of a branch shown by its location rather than by a tap (a route opened on start).
    function showTitleOf(index) {
        const branch = branches.model.find(entry => entry.index === index);
        if (branch)
            appBar.title = branch.title;
    }

    onCurrentIndexChanged: showTitleOf(currentIndex)
    Component.onCompleted: {
        if (currentIndex !== 1)
            showTitleOf(currentIndex);
    }

    implicitHeight: column.implicitHeight + 16
    color: Theme.colorScheme.surface

    // A change of language shows the branch's title in the new language (the messenger's as
    // on start).
    Connections {
        target: Texts
        function onChanged() {
            if (appBar.currentIndex === 1)
                appBar.title = Texts.messenger;
            else
                appBar.showTitleOf(appBar.currentIndex);
        }
        ignoreUnknownSignals: true
    }

    ColumnLayout {
        id: column

        anchors.fill: parent
        anchors.margins: 8
        spacing: 4

        Label {
            objectName: "appBarTitle"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: appBar.title
            textFormat: Text.PlainText
            color: Theme.colorScheme.onSurface
            font: Theme.textTheme.titleSmall
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 16

            Item {
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                implicitHeight: organizations.implicitHeight

                OrganizationBar {
                    id: organizations
                }
            }

            Row {
                spacing: 8

                Repeater {
                    id: branches

                    model: [{
                            "index": 1,
                            "title": Texts.chats,
                            "icon": "chat_bubble"
                        }, {
                            "index": 2,
                            "title": Texts.calendar,
                            "icon": "calendar_month"
                        }, {
                            "index": 3,
                            "title": Texts.email,
                            "icon": "mail"
                        }]

                    Rectangle {
                        id: branch

                        required property var modelData
                        readonly property bool selected: appBar.currentIndex === modelData.index

                        objectName: "branch_" + modelData.index
                        width: 48
                        height: 48
                        radius: 12
                        color: selected ? Theme.iconColors.activeBackground : "transparent"

                        SvgIcon {
                            anchors.centerIn: parent
                            name: branch.modelData.icon
                            color: branch.selected ? Theme.iconColors.active : Theme.iconColors.regular
                        }

                        MouseArea {
                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor
                            onClicked: {
                                appBar.title = branch.modelData.title;
                                appBar.branchSelected(branch.modelData.index);
                            }
                        }
                    }
                }
            }

            Item {
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                implicitHeight: profileGroup.implicitHeight

                RowLayout {
                    id: profileGroup

                    objectName: "profileGroup"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8

                    UserAvatar {
                        size: 40
                        avatarUrl: appBar.profile.avatarUrl
                    }

                    ColumnLayout {
                        spacing: 0

                        Label {
                            text: appBar.profile.fullName
                            textFormat: Text.PlainText
                            color: Theme.colorScheme.onSurface
                            font: Theme.textTheme.bodyMedium
                        }

                        Label {
                            text: appBar.profile.hasUser ? Texts.roles[appBar.roleKeys[appBar.profile.role]] : ""
                            textFormat: Text.PlainText
                            color: Theme.textColors.secondary
                            font: Theme.textTheme.bodySmall
                        }
                    }

                    TapHandler {
                        cursorShape: Qt.PointingHandCursor
                        onTapped: App.infoPanelCubit.toggleProfilePanel()
                    }
                }
            }
        }
    }
}
