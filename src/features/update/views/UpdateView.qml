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
                Accessible.name: Texts.updatePage.back
                onClicked: view.back()
            }

            Label {
                Layout.fillWidth: true
                text: Texts.updateView.chooseVersion
                elide: Text.ElideRight
                font: Theme.textTheme.titleLarge
                color: view.scheme.onSurface
            }

            AppProgressIndicator {
                objectName: "updateChecking"
                visible: view.checking && view.current.hasAnyBuilds
                Layout.preferredWidth: 40
                Layout.preferredHeight: 40
                scale: 0.6
            }

            AppIconButton {
                objectName: "updateRefresh"
                iconName: "refresh"
                iconColor: view.scheme.primary
                Accessible.name: Texts.updatePage.checkAgain
                ToolTip.visible: hovered
                ToolTip.text: Texts.updatePage.checkAgain
                onClicked: view.cubit.refresh()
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
                    textFormat: Text.PlainText
                    font: Theme.textTheme.bodyLarge
                    color: view.scheme.onSurface
                }

                // The theme's linear progress: the primary fill on the track colour; without a
                // known size a segment runs along the track.
                Rectangle {
                    id: progressBar

                    readonly property bool indeterminate: view.current.downloadProgress < 0
                    readonly property real value: Math.max(0, view.current.downloadProgress)

                    objectName: "updateProgressBar"
                    Layout.fillWidth: true
                    implicitHeight: 4
                    visible: view.downloading
                    radius: 2
                    clip: true
                    color: Theme.progressTrackColor

                    Rectangle {
                        id: progressFill

                        height: parent.height
                        width: progressBar.indeterminate ? parent.width * 0.3 : parent.width * progressBar.value
                        radius: 2
                        color: view.scheme.primary

                        NumberAnimation on x  {
                            running: progressBar.indeterminate && progressBar.visible
                            from: -progressBar.width * 0.3
                            to: progressBar.width
                            duration: 1200
                            loops: Animation.Infinite
                        }
                    }
                }

                Label {
                    objectName: "updateProgressText"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    visible: view.downloading
                    text: view.current.downloadProgress >= 0 ? FileSizes.text(view.current.downloadedBytes) + " / " + FileSizes.text(view.current.totalBytes) : Texts.updateView.downloaded(FileSizes.text(view.current.downloadedBytes))
                    textFormat: Text.PlainText
                    font: Theme.textTheme.bodyMedium
                    color: Theme.textColors.secondary
                }

                AppProgressIndicator {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 56
                    visible: !view.downloading
                }
            }

            // Installed: waiting for the restart.
            ColumnLayout {
                objectName: "updateRestartPanel"
                visible: view.readyToRestart
                anchors.centerIn: parent
                width: Math.min(420, parent.width - 32)
                spacing: 12

                SvgIcon {
                    Layout.alignment: Qt.AlignHCenter
                    name: "check_circle"
                    size: 48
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
                    textFormat: Text.PlainText
                    font: Theme.textTheme.bodyMedium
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
            AppProgressIndicator {
                objectName: "updateListLoading"
                anchors.fill: parent
                visible: !view.current.isInstalling && !view.readyToRestart && view.checking && !view.current.hasAnyBuilds
            }

            ColumnLayout {
                objectName: "updateVersionList"
                anchors.fill: parent
                anchors.margins: 16
                spacing: 12
                visible: !view.current.isInstalling && !view.readyToRestart && !(view.checking && !view.current.hasAnyBuilds)

                // The two release channels: dev first, where the screen opens.
                AppSegmentedControl {
                    objectName: "updateChannels"
                    model: [Texts.updateView.dev, Texts.updateView.stable]
                    currentIndex: view.devChannel ? 0 : 1
                    onActivated: index => view.devChannel = index === 0
                }

                // An installation failed: our sentence, the error's own text stays in the log.
                Rectangle {
                    objectName: "updateErrorBanner"
                    Layout.fillWidth: true
                    visible: view.current.hasInstallFailure
                    implicitHeight: bannerRow.implicitHeight + 24
                    radius: 8
                    color: Qt.rgba(view.scheme.error.r, view.scheme.error.g, view.scheme.error.b, 0.1)
                    border.color: view.scheme.error

                    RowLayout {
                        id: bannerRow

                        anchors.fill: parent
                        anchors.margins: 12
                        spacing: 12

                        SvgIcon {
                            name: "error"
                            size: 22
                            color: view.scheme.error
                        }

                        Label {
                            objectName: "updateErrorText"
                            Layout.fillWidth: true
                            wrapMode: Text.Wrap
                            text: Texts.updatePage.installFailed
                            font: Theme.textTheme.bodyMedium
                            color: view.scheme.onSurface
                        }
                    }
                }

                // No builds: a failed check in words of ours with a retry, else "nothing here".
                ColumnLayout {
                    objectName: "updateEmpty"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    visible: !view.current.hasBuilds(view.devChannel)
                    spacing: 8

                    Item {
                        Layout.fillHeight: true
                    }

                    SvgIcon {
                        Layout.alignment: Qt.AlignHCenter
                        Layout.bottomMargin: 8
                        visible: emptyText.failed
                        name: "cloud_off"
                        size: 48
                        color: Theme.iconColors.secondary
                    }

                    Label {
                        id: emptyText

                        readonly property bool failed: !view.current.hasAnyBuilds && view.current.errorMessage !== ""

                        objectName: "updateEmptyText"
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: emptyText.failed ? Texts.updatePage.checkFailed : Texts.general.nothingHereYet
                        font: emptyText.failed ? Theme.textTheme.titleMedium : Theme.textTheme.bodyLarge
                        color: emptyText.failed ? view.scheme.onSurface : Theme.textColors.secondary
                    }

                    Label {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        visible: emptyText.failed
                        text: Texts.updatePage.checkFailedHint
                        font: Theme.textTheme.bodyMedium
                        color: Theme.textColors.secondary
                    }

                    AppElevatedButton {
                        objectName: "updateRetry"
                        Layout.alignment: Qt.AlignHCenter
                        Layout.topMargin: 8
                        visible: emptyText.failed
                        text: Texts.tryAgain
                        onClicked: view.cubit.refresh()
                    }

                    Item {
                        Layout.fillHeight: true
                    }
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

                        background: Rectangle {
                            radius: Theme.listTileRadius
                            color: Theme.textColors.main
                            opacity: row.down ? 0.12 : (row.hovered ? 0.05 : 0)
                        }

                        contentItem: ColumnLayout {
                            spacing: 2

                            RowLayout {
                                spacing: 8

                                Label {
                                    text: row.modelData.version
                                    textFormat: Text.PlainText
                                    font: row.modelData.recommended ? Theme.textTheme.titleMedium : Theme.textTheme.bodyLarge
                                    color: view.scheme.onSurface
                                }

                                Rectangle {
                                    visible: row.modelData.recommended
                                    implicitWidth: latestRow.implicitWidth + 12
                                    implicitHeight: latestRow.implicitHeight + 4
                                    radius: 4
                                    color: view.scheme.primary

                                    Row {
                                        id: latestRow

                                        anchors.centerIn: parent
                                        spacing: 2

                                        SvgIcon {
                                            anchors.verticalCenter: parent.verticalCenter
                                            name: "bolt"
                                            size: 14
                                            color: view.scheme.onPrimary
                                        }

                                        Label {
                                            anchors.verticalCenter: parent.verticalCenter
                                            text: Texts.updateView.latest
                                            font: Theme.textTheme.labelSmall
                                            color: view.scheme.onPrimary
                                        }
                                    }
                                }
                            }

                            Label {
                                visible: row.modelData.shortVersion !== ""
                                text: row.modelData.shortVersion
                                textFormat: Text.PlainText
                                font: Theme.textTheme.bodyMedium
                                color: Theme.textColors.secondary
                            }

                            Row {
                                visible: row.modelData.recommended
                                spacing: 4

                                SvgIcon {
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: "star"
                                    size: 16
                                    color: view.scheme.primary
                                }

                                Label {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: Texts.updateView.recommendedBuild
                                    font: Theme.textTheme.bodyMedium
                                    color: Theme.primaryText
                                }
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
