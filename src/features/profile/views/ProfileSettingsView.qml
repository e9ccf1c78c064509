pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvalund

// The settings list of the profile branch: personal information, sound, language, theme, chat
// sorting, logs, connections, logout, then the version block.
Rectangle {
    id: view

    property bool wide: true
    readonly property profileState profile: App.profileCubit.state
    readonly property updateState update: App.updateCubit.state

    // Sub-pages of the view's own navigator (wide windows).
    signal openPage(string route)
    signal closeRequested

    // Narrow windows open sub-pages on the application's router.
    function open(wideRoute, narrowRoute) {
        if (view.wide)
            view.openPage(wideRoute);
        else
            App.router.push(narrowRoute);
    }

    color: Theme.colorScheme.surface

    NotificationSoundSetting {
        id: sound
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 4

        RowLayout {
            Layout.fillWidth: true

            Label {
                Layout.fillWidth: true
                horizontalAlignment: view.wide ? Text.AlignLeft : Text.AlignHCenter
                text: Texts.profile
                color: Theme.colorScheme.onSurface
                font: Theme.textTheme.titleLarge
            }

            AppIconButton {
                visible: view.wide
                iconName: "close"
                onClicked: view.closeRequested()
            }
        }

        RowLayout {
            visible: !view.wide
            spacing: 12

            UserAvatar {
                size: 64
                avatarUrl: view.profile.avatarUrl
            }

            Label {
                text: view.profile.fullName
                color: Theme.colorScheme.onSurface
                font: Theme.textTheme.titleMedium
            }
        }

        ItemDelegate {
            objectName: "rowPersonalInfo"
            Layout.fillWidth: true
            text: Texts.profilePersonalInfo.title
            onClicked: view.open("/personal-info", "/profile-info")

            SvgIcon {
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                visible: !view.wide
                name: "arrow_right"
                size: 20
            }
        }

        RowLayout {
            Layout.fillWidth: true

            AppIconButton {
                objectName: "soundPreview"
                iconName: "volume_up"
                onClicked: sound.playSelected()
            }

            Label {
                Layout.fillWidth: true
                text: Texts.settings.notificationSound
                color: Theme.colorScheme.onSurface
            }

            ComboBox {
                id: soundChoice

                objectName: "soundChoice"
                Layout.preferredWidth: 100
                textRole: "label"
                valueRole: "path"
                model: [{
                        "label": Texts.settings.soundPop,
                        "path": "audio/pop.wav"
                    }, {
                        "label": Texts.settings.soundWhoop,
                        "path": "audio/whoop.wav"
                    }]
                currentIndex: indexOfValue(sound.selectedSound)
                onActivated: sound.choose(currentValue)
            }
        }

        RowLayout {
            Layout.fillWidth: true

            Label {
                Layout.fillWidth: true
                leftPadding: 12
                text: Texts.settings.language
                color: Theme.colorScheme.onSurface
            }

            ComboBox {
                objectName: "languageChoice"
                Layout.preferredWidth: 140
                textRole: "label"
                valueRole: "code"
                model: [{
                        "label": Texts.profileView.english,
                        "code": "en"
                    }, {
                        "label": Texts.profileView.russian,
                        "code": "ru"
                    }]
                currentIndex: indexOfValue(Texts.languageCode)
                onActivated: App.setLanguage(currentValue)
            }
        }

        ItemDelegate {
            objectName: "rowThemeSettings"
            Layout.fillWidth: true
            text: Texts.settings.themeSettings
            onClicked: view.open("/theme-settings", "/theme-settings")
        }

        ItemDelegate {
            objectName: "rowChatSorting"
            Layout.fillWidth: true
            text: Texts.settings.chatSorting
            onClicked: sortingLoader.active = true
        }

        ItemDelegate {
            objectName: "rowLogs"
            Layout.fillWidth: true
            text: Texts.settings.logs
            onClicked: App.router.push("/logger-screen")
        }

        ItemDelegate {
            objectName: "rowConnections"
            Layout.fillWidth: true
            text: Texts.settings.connections
            onClicked: App.router.push("/logs")
        }

        ItemDelegate {
            objectName: "rowLogout"
            Layout.fillWidth: true
            text: Texts.settings.logout
            palette.text: Theme.colorScheme.error
            palette.windowText: Theme.colorScheme.error
            onClicked: App.logout()
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.dividerColor
        }

        RowLayout {
            spacing: 12

            SvgIcon {
                Layout.leftMargin: 12
                name: "info"
                size: 22
            }

            Label {
                objectName: "appVersion"
                text: Texts.settings.appVersion + "\n" + (view.update.currentVersion ?? "")
                color: Theme.colorScheme.onSurface
            }
        }

        Label {
            objectName: "newVersionCard"
            visible: view.update.isNewUpdateAvailable === true
            leftPadding: 12
            text: Texts.updateView.newVersion + "\n" + Texts.updateView.downloadNow
            color: Theme.colorScheme.primary
        }

        ItemDelegate {
            objectName: "rowBrowseBuilds"
            Layout.fillWidth: true
            text: Texts.updateView.browseBuilds + "\n" + Texts.updateView.browseBuildsHint
            onClicked: view.open("/version-choose", "/force-update")
        }

        Item {
            Layout.fillHeight: true
        }
    }

    // Made when opened, dropped when closed.
    Loader {
        id: sortingLoader

        active: false
        source: "ChatSortingDialog.qml"
    }

    Connections {
        function onClosed() {
            sortingLoader.active = false;
        }

        target: sortingLoader.item
    }
}
