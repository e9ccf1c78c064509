pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvalund
import Corvalund.Profile
import Corvalund.Update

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

    // A row of the list: its text in the scheme's colours (the error colour for logout), with an
    // optional second line under it.
    component SettingsRow: ItemDelegate {
        id: row

        property color textColor: Theme.colorScheme.onSurface
        property string subtitle: ""

        Layout.fillWidth: true
        implicitHeight: Math.max(48, implicitContentHeight + topPadding + bottomPadding)
        leftPadding: 12
        rightPadding: 12
        topPadding: 8
        bottomPadding: 8
        font: Theme.textTheme.bodyLarge

        contentItem: Item {
            implicitWidth: rowTexts.implicitWidth
            implicitHeight: rowTexts.implicitHeight

            Column {
                id: rowTexts

                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                spacing: 2

                Label {
                    width: parent.width
                    text: row.text
                    textFormat: Text.PlainText
                    color: row.textColor
                    font: row.font
                    elide: Text.ElideRight
                }

                Label {
                    width: parent.width
                    visible: row.subtitle !== ""
                    text: row.subtitle
                    textFormat: Text.PlainText
                    color: Theme.textColors.secondary
                    font: Theme.textTheme.bodySmall
                    elide: Text.ElideRight
                }
            }
        }

        background: Rectangle {
            radius: Theme.listTileRadius
            color: Theme.textColors.main
            opacity: row.down ? 0.12 : (row.hovered ? 0.05 : 0)
        }

        HoverHandler {
            cursorShape: row.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
        }
    }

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
                Layout.fillWidth: true
                visible: text !== ""
                text: view.profile.fullName
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Theme.colorScheme.onSurface
                font: Theme.textTheme.titleMedium
            }
        }

        SettingsRow {
            objectName: "rowPersonalInfo"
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
            Layout.preferredHeight: 48

            AppIconButton {
                objectName: "soundPreview"
                iconName: "volume_up"
                onClicked: sound.playSelected()
            }

            Label {
                objectName: "soundLabel"
                Layout.fillWidth: true
                text: Texts.settings.notificationSound
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                elide: Text.ElideRight
                color: Theme.colorScheme.onSurface
                font: Theme.textTheme.bodyLarge
            }

            AppComboBox {
                id: soundChoice

                objectName: "soundChoice"
                Layout.preferredWidth: 100
                sidePadding: 6
                font: Theme.textTheme.bodyMedium
                textRole: "label"
                valueRole: "path"
                model: [{
                        "label": Texts.settings.soundPop,
                        "path": "audio/pop.wav"
                    }, {
                        "label": Texts.settings.soundWhoop,
                        "path": "audio/whoop.wav"
                    }]
                // Read again once the entries are in: before them no value has an index.
                currentIndex: soundChoice.count > 0 ? soundChoice.indexOfValue(sound.selectedSound) : -1
                onActivated: sound.choose(soundChoice.currentValue)
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.preferredHeight: 48

            Label {
                Layout.fillWidth: true
                leftPadding: 12
                text: Texts.settings.language
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                elide: Text.ElideRight
                color: Theme.colorScheme.onSurface
                font: Theme.textTheme.bodyLarge
            }

            AppComboBox {
                id: languageChoice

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
                currentIndex: languageChoice.count > 0 ? languageChoice.indexOfValue(Texts.languageCode) : -1
                onActivated: App.setLanguage(languageChoice.currentValue)
            }
        }

        SettingsRow {
            objectName: "rowThemeSettings"
            text: Texts.settings.themeSettings
            onClicked: view.open("/theme-settings", "/theme-settings")
        }

        SettingsRow {
            objectName: "rowChatSorting"
            text: Texts.settings.chatSorting
            onClicked: sortingLoader.active = true
        }

        SettingsRow {
            objectName: "rowLogs"
            text: Texts.settings.logs
            onClicked: App.router.push("/logger-screen")
        }

        SettingsRow {
            objectName: "rowConnections"
            text: Texts.settings.connections
            onClicked: App.router.push("/logs")
        }

        SettingsRow {
            objectName: "rowLogout"
            text: Texts.settings.logout
            textColor: Theme.colorScheme.error
            onClicked: App.logout()
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.dividerColor
        }

        // The running program's version, known from the start; a check that finds a newer
        // build adds the card under it.
        RowLayout {
            Layout.topMargin: 8
            spacing: 12

            SvgIcon {
                Layout.leftMargin: 12
                name: "info"
                size: 22
                color: Theme.iconColors.regular
            }

            Column {
                spacing: 2

                Label {
                    text: Texts.settings.appVersion
                    color: Theme.colorScheme.onSurface
                    font: Theme.textTheme.bodyLarge
                }

                Label {
                    objectName: "appVersion"
                    text: App.updateCubit.runningVersion
                    textFormat: Text.PlainText
                    color: Theme.textColors.secondary
                    font: Theme.textTheme.bodySmall
                }
            }
        }

        Rectangle {
            objectName: "newVersionCard"
            Layout.fillWidth: true
            visible: view.update.isNewUpdateAvailable === true
            implicitHeight: newVersionColumn.implicitHeight + 24
            radius: 12
            color: Theme.colorScheme.primaryContainer

            Column {
                id: newVersionColumn

                anchors.left: parent.left
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                anchors.leftMargin: 12
                anchors.rightMargin: 12
                spacing: 2

                Label {
                    width: parent.width
                    text: Texts.updateView.newVersion
                    wrapMode: Text.WordWrap
                    color: Theme.colorScheme.onPrimaryContainer
                    font: Theme.textTheme.titleSmall
                }

                Label {
                    width: parent.width
                    text: Texts.updateView.downloadNow
                    wrapMode: Text.WordWrap
                    color: Theme.colorScheme.onPrimaryContainer
                    font: Theme.textTheme.bodySmall
                }
            }
        }

        SettingsRow {
            objectName: "rowBrowseBuilds"
            text: Texts.updateView.browseBuilds
            subtitle: Texts.updateView.browseBuildsHint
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
