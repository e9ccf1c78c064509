pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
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

    ColumnLayout {
        x: 16
        y: 16
        width: Math.min(560, page.width - 32)
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            Layout.bottomMargin: 8
            spacing: 8

            AppIconButton {
                objectName: "themeSettingsBack"
                iconName: "arrow_back"
                Accessible.name: Texts.updatePage.back
                onClicked: page.back()
            }

            Label {
                Layout.fillWidth: true
                text: Texts.themeSettings.title
                elide: Text.ElideRight
                color: Theme.textColors.main
                font: Theme.textTheme.titleLarge
            }
        }

        Label {
            Layout.leftMargin: 12
            text: Texts.themeSettings.theme
            color: Theme.textColors.main
            font: Theme.textTheme.titleMedium
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            Layout.preferredHeight: 48
            spacing: 16

            SvgIcon {
                name: page.dark ? "dark_mode" : "light_mode"
                color: Theme.iconColors.regular
            }

            Label {
                Layout.fillWidth: true
                text: page.dark ? Texts.themeSettings.darkMode : Texts.themeSettings.lightMode
                elide: Text.ElideRight
                color: Theme.textColors.main
                font: Theme.textTheme.bodyLarge
            }

            AppSwitch {
                objectName: "darkModeSwitch"
                checked: page.dark
                Accessible.name: Texts.themeSettings.darkMode
                onToggled: App.themeCubit.setDark(checked)
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.topMargin: 8
            Layout.bottomMargin: 8
            implicitHeight: 1
            color: Theme.dividerColor
        }

        Label {
            Layout.leftMargin: 12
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
                Layout.fillWidth: true
                implicitHeight: 48
                leftPadding: 12
                rightPadding: 12
                onClicked: App.themeCubit.choosePalette(row.modelData.id)

                background: Rectangle {
                    radius: Theme.listTileRadius
                    color: Theme.textColors.main
                    opacity: row.down ? 0.12 : (row.hovered ? 0.05 : 0)
                }

                contentItem: RowLayout {
                    spacing: 16

                    Row {
                        objectName: "palettePreview"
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
                        Layout.fillWidth: true
                        text: row.modelData.id === "blue_cold" ? Texts.themeSettings.blueCold : row.modelData.id === "orange_warm" ? Texts.themeSettings.orangeWarm : row.modelData.title
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Theme.textColors.main
                        font: Theme.textTheme.bodyLarge
                    }

                    SvgIcon {
                        objectName: "selectedPaletteMark"
                        visible: row.modelData.id === page.state.selectedPaletteId
                        name: "check_circle"
                        color: Theme.colorScheme.primary
                    }
                }

                HoverHandler {
                    cursorShape: Qt.PointingHandCursor
                }
            }
        }
    }
}
