pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Corvalund
import Corvalund.Theme

// The theme settings page: dark or light mode and the palette. Surface background on wide
// windows, the page background otherwise. Whoever shows
// it decides where its back arrow leads: the router, or the profile panel's own pages.
Rectangle {
    id: page

    readonly property var state: App.themeCubit.state
    readonly property bool dark: page.state.themeMode === ThemeModes.ThemeMode.dark
    // The window's width class, also inside the narrow profile panel of a wide window.
    readonly property bool wide: ScreenSizes.currentSize(page.Window.width) <= ScreenSizeClasses.ScreenSize.lTablet

    signal back

    color: page.wide ? Theme.colorScheme.surface : Theme.pageBackground

    Column {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 8

        Row {
            spacing: 8

            AppIconButton {
                objectName: "themeSettingsBack"
                anchors.verticalCenter: parent.verticalCenter
                iconName: "arrow_back"
                onClicked: page.back()
            }

            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: Texts.themeSettings.title
                color: Theme.textColors.main
                font: Theme.textTheme.titleLarge
            }
        }

        Label {
            text: Texts.themeSettings.theme
            color: Theme.textColors.main
            font: Theme.textTheme.titleMedium
        }

        Row {
            spacing: 12

            SvgIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: page.dark ? "dark_mode" : "light_mode"
                color: Theme.iconColors.regular
            }

            Label {
                anchors.verticalCenter: parent.verticalCenter
                width: 200
                text: page.dark ? Texts.themeSettings.darkMode : Texts.themeSettings.lightMode
                color: Theme.textColors.main
                font: Theme.textTheme.bodyLarge
            }

            AppSwitch {
                objectName: "darkModeSwitch"
                anchors.verticalCenter: parent.verticalCenter
                checked: page.dark
                onToggled: App.themeCubit.setDark(checked)
            }
        }

        Rectangle {
            width: parent.width
            height: 1
            color: Theme.dividerColor
        }

        Label {
            text: Texts.themeSettings.palette
            color: Theme.textColors.main
            font: Theme.textTheme.titleMedium
        }

        Repeater {
            model: page.state.palettes

            ItemDelegate {
                id: row

                required property var modelData
                readonly property var scheme: Theme.schemeOf(row.modelData.id, page.dark)

                objectName: "paletteRow_" + row.modelData.id
                width: parent.width
                onClicked: App.themeCubit.choosePalette(row.modelData.id)

                background: Rectangle {
                    radius: Theme.listTileRadius
                    color: Theme.textColors.main
                    opacity: row.hovered ? 0.05 : 0
                }

                contentItem: Row {
                    spacing: 16

                    Row {
                        objectName: "palettePreview"
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 6

                        Repeater {
                            model: [row.scheme.primary, row.scheme.surface, row.scheme.onSurface]

                            Rectangle {
                                required property color modelData

                                width: 16
                                height: 16
                                radius: 8
                                color: modelData
                                border.width: 1
                                border.color: Theme.previewBorder
                            }
                        }
                    }

                    Label {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 240
                        text: row.modelData.id === "blue_cold" ? Texts.themeSettings.blueCold : row.modelData.id === "orange_warm" ? Texts.themeSettings.orangeWarm : row.modelData.title
                        color: Theme.textColors.main
                        font: Theme.textTheme.bodyLarge
                    }

                    SvgIcon {
                        objectName: "selectedPaletteMark"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: row.modelData.id === page.state.selectedPaletteId
                        name: "check_circle"
                        color: Theme.colorScheme.primary
                    }
                }
            }
        }
    }
}
