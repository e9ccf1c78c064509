pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvalund
import Corvalund.Update

// "Choose version": the builds of the update index by release channel, the progress of an
// installation and the restart once it is in place.
Rectangle {
    id: view

    required property UpdateCubit cubit
    // The chosen channel lives as long as the screen; it opens on dev.
    property bool devChannel: true

    readonly property updateState current: view.cubit.state
    readonly property bool checking: view.current.isChecking
    readonly property bool downloading: view.current.isDownloading
    readonly property bool readyToRestart: view.current.isReadyToRestart
    readonly property var scheme: Theme.colorScheme

    // The back arrow: the route's page leaves the route, the profile panel its own page.
    signal back
    // Icon glyphs of the screen's symbols.
    readonly property string refreshGlyph: "\u21bb"
    readonly property string doneGlyph: "\u2714"
    readonly property string latestGlyph: "\u26a1"
    readonly property string awardGlyph: "\u2605"

    color: Theme.pageBackground

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 8
            spacing: 8

            AppIconButton {
                objectName: "updateBack"
                iconName: "arrow_back"
                Accessible.name: Texts.general.close
                onClicked: view.back()
            }

            Label {
                text: Texts.updateView.chooseVersion
                font: Theme.textTheme.titleLarge
                color: view.scheme.onSurface
            }

            BusyIndicator {
                objectName: "updateChecking"
                visible: view.checking && view.current.hasAnyBuilds
                running: visible
                Layout.preferredWidth: 20
                Layout.preferredHeight: 20
            }

            Item {
                Layout.fillWidth: true
            }

            ToolButton {
                id: refresh

                objectName: "updateRefresh"
                text: view.refreshGlyph
                palette.buttonText: view.scheme.primary
                font.pixelSize: 20
                onClicked: view.cubit.refresh()

                background: Rectangle {
                    radius: 8
                    color: Theme.textColors.main
                    opacity: refresh.down ? 0.12 : (refresh.hovered ? 0.05 : 0)
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            // Downloading or installing.
            ColumnLayout {
                objectName: "updateProgressPanel"
                visible: view.current.isInstalling
                anchors.centerIn: parent
                width: Math.min(420, parent.width - 32)
                spacing: 12

                Label {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: view.downloading ? Texts.updateView.downloading : Texts.updateView.installing
                    font: Theme.textTheme.titleLarge
                    color: view.scheme.onSurface
                }

                Label {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    visible: view.current.selectedVersion !== ""
                    text: view.current.selectedVersion
                    color: view.scheme.onSurface
                }

                ProgressBar {
                    objectName: "updateProgressBar"
                    Layout.fillWidth: true
                    visible: view.downloading
                    palette.dark: view.scheme.primary
                    indeterminate: view.current.downloadProgress < 0
                    value: Math.max(0, view.current.downloadProgress)
                }

                Label {
                    objectName: "updateProgressText"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    visible: view.downloading
                    text: view.current.downloadProgress >= 0 ? view.current.downloadedSize + " / " + view.current.totalSize : Texts.updateView.downloaded(view.current.downloadedSize)
                    color: view.scheme.onSurface
                }

                BusyIndicator {
                    Layout.alignment: Qt.AlignHCenter
                    visible: !view.downloading
                    running: visible
                }
            }

            // Installed: waiting for the restart.
            ColumnLayout {
                objectName: "updateRestartPanel"
                visible: view.readyToRestart
                anchors.centerIn: parent
                width: Math.min(420, parent.width - 32)
                spacing: 12

                Label {
                    Layout.alignment: Qt.AlignHCenter
                    text: view.doneGlyph
                    font.pixelSize: 48
                    color: view.scheme.primary
                }

                Label {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: Texts.updateView.installed
                    font: Theme.textTheme.titleLarge
                    color: view.scheme.onSurface
                }

                Label {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    visible: view.current.installedVersion !== ""
                    text: Texts.updateView.readyToUse(view.current.installedVersion)
                    color: view.scheme.onSurface
                }

                AppElevatedButton {
                    objectName: "updateRestart"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 48
                    text: Texts.updateWidget.restart
                    onClicked: view.cubit.restartApplication()
                }
            }

            // Idle or failed: the builds.
            BusyIndicator {
                objectName: "updateListLoading"
                anchors.centerIn: parent
                visible: !view.current.isInstalling && !view.readyToRestart && view.checking && !view.current.hasAnyBuilds
                running: visible
            }

            ColumnLayout {
                objectName: "updateVersionList"
                anchors.fill: parent
                anchors.margins: 16
                spacing: 12
                visible: !view.current.isInstalling && !view.readyToRestart && !(view.checking && !view.current.hasAnyBuilds)

                RowLayout {
                    spacing: 0

                    Button {
                        objectName: "updateChannelDev"
                        text: Texts.updateView.dev
                        checkable: true
                        checked: view.devChannel
                        onClicked: view.devChannel = true
                    }

                    Button {
                        objectName: "updateChannelStable"
                        text: Texts.updateView.stable
                        checkable: true
                        checked: !view.devChannel
                        onClicked: view.devChannel = false
                    }
                }

                Rectangle {
                    objectName: "updateErrorBanner"
                    Layout.fillWidth: true
                    visible: view.current.hasInstallFailure
                    implicitHeight: bannerText.implicitHeight + 24
                    radius: 8
                    color: Qt.rgba(view.scheme.error.r, view.scheme.error.g, view.scheme.error.b, 0.1)
                    border.color: view.scheme.error

                    Label {
                        id: bannerText

                        anchors.fill: parent
                        anchors.margins: 12
                        wrapMode: Text.Wrap
                        text: view.current.updateError
                        color: view.scheme.error
                    }
                }

                Label {
                    objectName: "updateEmptyText"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    visible: !view.current.hasBuilds(view.devChannel)
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    wrapMode: Text.Wrap
                    text: !view.current.hasAnyBuilds && view.current.errorMessage !== "" ? view.current.errorMessage : Texts.general.nothingHereYet
                    color: view.scheme.onSurface
                }

                ListView {
                    objectName: "updateBuilds"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    visible: view.current.hasBuilds(view.devChannel)
                    clip: true
                    model: view.current.builds(view.devChannel)

                    delegate: ItemDelegate {
                        id: row

                        required property var modelData
                        required property int index

                        objectName: "updateBuildRow"
                        width: ListView.view.width
                        onClicked: view.cubit.install(row.modelData.version)

                        contentItem: ColumnLayout {
                            spacing: 2

                            RowLayout {
                                spacing: 8

                                Label {
                                    text: row.modelData.version
                                    font.bold: row.modelData.recommended
                                    color: view.scheme.onSurface
                                }

                                Label {
                                    visible: row.modelData.recommended
                                    leftPadding: 6
                                    rightPadding: 6
                                    topPadding: 2
                                    bottomPadding: 2
                                    text: view.latestGlyph + " " + Texts.updateView.latest
                                    font: Theme.textTheme.labelSmall
                                    color: view.scheme.onPrimary

                                    background: Rectangle {
                                        radius: 4
                                        color: view.scheme.primary
                                    }
                                }
                            }

                            Label {
                                visible: row.modelData.shortVersion !== ""
                                text: row.modelData.shortVersion
                                color: view.scheme.onSurface
                                opacity: 0.7
                            }

                            Label {
                                visible: row.modelData.recommended
                                text: view.awardGlyph + " " + Texts.updateView.recommendedBuild
                                color: view.scheme.primary
                            }
                        }

                        Rectangle {
                            anchors.bottom: parent.bottom
                            width: parent.width
                            height: 1
                            visible: row.index > 0
                            color: Theme.dividerColor
                        }
                    }
                }
            }
        }
    }
}
