import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvalund
import Corvalund.Profile

// The own user's details with the status and its editor; a refused status change shows the
// red snackbar and the old status again.
Rectangle {
    id: page

    readonly property ProfileCubit cubit: App.profileCubit
    readonly property profileState profile: cubit.state
    property bool wide: true
    property bool canClose: false

    signal back
    signal closeRequested

    function openStatusEditor() {
        editorLoader.active = true;
    }
    function shareProfile() {
        page.cubit.copyProfileLink();
        snackbar.show(Texts.profilePersonalInfo.linkCopied, false);
    }

    color: Theme.colorScheme.surface

    Connections {
        target: page.cubit
        function onStatusChangeFailed(message) {
            snackbar.show(message !== "" ? message : Texts.error, true);
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 12

        RowLayout {
            Layout.fillWidth: true

            AppIconButton {
                objectName: "backButton"
                iconName: "arrow_back"
                onClicked: page.back()
            }

            Label {
                Layout.fillWidth: true
                horizontalAlignment: page.wide ? Text.AlignLeft : Text.AlignHCenter
                text: Texts.profilePersonalInfo.title
                color: Theme.colorScheme.onSurface
                font: Theme.textTheme.titleMedium
            }

            AppIconButton {
                iconName: page.wide ? "close" : "link"
                visible: page.wide ? page.canClose : true
                enabled: page.wide ? page.canClose : page.profile.hasUser
                onClicked: page.wide ? page.closeRequested() : page.shareProfile()
            }
        }

        AppProgressIndicator {
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: !page.profile.hasUser
        }

        ScrollView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: page.profile.hasUser

            ColumnLayout {
                width: page.width - 24
                spacing: 12

                RowLayout {
                    spacing: 12

                    UserAvatar {
                        size: 56
                        avatarUrl: page.profile.avatarUrl
                    }

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2

                        // The name, or the address while the account has none.
                        Label {
                            objectName: "profileName"
                            Layout.fillWidth: true
                            text: page.profile.fullName !== "" ? page.profile.fullName : page.profile.email
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            color: Theme.colorScheme.onSurface
                            font: Theme.textTheme.titleLarge
                        }

                        Label {
                            text: Texts.online
                            color: Theme.noticeColors.accent
                            font: Theme.textTheme.bodySmall
                        }
                    }
                }

                ItemDelegate {
                    id: share

                    objectName: "shareProfile"
                    Layout.fillWidth: true
                    visible: page.wide
                    onClicked: page.shareProfile()

                    background: Rectangle {
                        radius: 8
                        color: Theme.textColors.main
                        opacity: share.down ? 0.12 : (share.hovered ? 0.05 : 0)
                    }

                    contentItem: Row {
                        spacing: 12

                        SvgIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "link"
                            size: 22
                        }

                        Label {
                            anchors.verticalCenter: parent.verticalCenter
                            text: Texts.profilePersonalInfo.shareProfile
                            color: Theme.textColors.main
                            font: Theme.textTheme.bodyLarge
                        }
                    }
                }

                ProfileInfoTile {
                    objectName: "statusTile"
                    Layout.fillWidth: true
                    title: Texts.status
                    value: page.profile.statusText !== "" ? page.profile.statusText : Texts.profilePersonalInfo.noStatus
                    leading: StatusEmoji {
                        emoji: page.profile.statusEmoji
                    }
                    trailingIcon: "edit_icon"
                    onTrailingClicked: page.openStatusEditor()
                }

                // What a colleague would want to know; a detail the account lacks is left out.
                ProfileInfoTile {
                    objectName: "emailTile"
                    Layout.fillWidth: true
                    visible: page.profile.email !== ""
                    title: Texts.email
                    value: page.profile.email
                    icon: "mail"
                }

                ProfileInfoTile {
                    objectName: "timeZoneTile"
                    Layout.fillWidth: true
                    visible: page.profile.timezone !== ""
                    title: Texts.profilePersonalInfo.timeZone
                    value: page.profile.timezone
                    icon: "schedule"
                }

                ProfileInfoTile {
                    objectName: "positionTile"
                    Layout.fillWidth: true
                    visible: page.profile.position !== ""
                    title: Texts.profilePersonalInfo.position
                    value: page.profile.position
                    icon: "business_center"
                }

                ProfileInfoTile {
                    objectName: "managerTile"
                    Layout.fillWidth: true
                    visible: page.profile.manager !== ""
                    title: Texts.profilePersonalInfo.manager
                    value: page.profile.manager
                    icon: "handshake"
                }
            }
        }
    }

    Loader {
        id: editorLoader

        active: false
        sourceComponent: EditStatusDialog {
            objectName: "editStatusDialog"
            statusText: page.profile.statusText
            emojiName: page.profile.statusEmojiName
            emojiCode: page.profile.statusEmojiCode
            onSaved: (text, name, code) => page.cubit.saveStatus(text, name, code)
            onClosed: editorLoader.active = false
            Component.onCompleted: open()
        }
    }

    ProfileSnackbar {
        id: snackbar

        objectName: "profileSnackbar"
    }
}
