import QtQuick
import QtQuick.Controls
import Corvalund
import Corvalund.Video

// A video full screen, at "/video-full-screen": played with sound on the program's one shared
// player, contained on black, with a bar of controls below it (play and pause, the position,
// the time, the volume). Escape or the back arrow at the top left closes the page, which stops
// the player. While the video opens a ring turns; a failure shows in a box in the middle. Once
// the video is open, a hint about the system's sound mixer shows until it is closed, and once
// closed it never shows again.
Rectangle {
    id: page

    // The video's address, as the message wrote it.
    required property string fileUrl
    readonly property VideoPlayback playback: App.videoPlayback(page)

    objectName: "videoFullScreen"
    color: Theme.black
    focus: true

    // Escape belongs to this page while it is shown, before any window-wide shortcut.
    Keys.onShortcutOverride: event => event.accepted = event.key === Qt.Key_Escape
    Keys.onEscapePressed: App.router.pop()
    Component.onCompleted: {
        page.playback.open(page.fileUrl);
        // Once the navigator has placed the page in the window: taken before, it would not
        // reach.
        Qt.callLater(page.forceActiveFocus);
    }

    VideoView {
        objectName: "videoFullScreenView"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: controls.top
        controller: page.playback.controller
    }

    Item {
        id: controls

        objectName: "videoFullScreenControls"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 56
        visible: !page.playback.failed
        enabled: !page.playback.loading

        Row {
            id: leading

            anchors.left: parent.left
            anchors.leftMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8

            AppIconButton {
                objectName: "videoFullScreenPlay"
                anchors.verticalCenter: parent.verticalCenter
                iconName: page.playback.playing ? "pause" : "play_arrow"
                iconColor: Theme.white
                Accessible.name: page.playback.playing ? Texts.video.pause : Texts.video.play
                onClicked: page.playback.togglePlaying()
            }

            Text {
                objectName: "videoFullScreenTime"
                anchors.verticalCenter: parent.verticalCenter
                text: page.playback.timeText
                textFormat: Text.PlainText
                font: Theme.textTheme.labelMedium
                color: Theme.white
            }
        }

        AppSlider {
            id: position

            objectName: "videoFullScreenPosition"
            anchors.left: leading.right
            anchors.leftMargin: 12
            anchors.right: trailing.left
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            from: 0
            to: Math.max(page.playback.duration, 0.001)
            trackColor: Theme.placeholderGrey
            fillColor: Theme.white
            Accessible.name: Texts.video.position
            // A drag seeks once, where it is let go.
            onPressedChanged: {
                if (!position.pressed)
                    page.playback.seek(position.value);
            }
            onMoved: {
                if (!position.pressed)
                    page.playback.seek(position.value);
            }

            Binding on value  {
                when: !position.pressed
                value: page.playback.position
                restoreMode: Binding.RestoreNone
            }
        }

        Row {
            id: trailing

            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4

            SvgIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "volume_up"
                color: Theme.white
                size: 20
            }

            AppSlider {
                id: volume

                objectName: "videoFullScreenVolume"
                anchors.verticalCenter: parent.verticalCenter
                width: 100
                from: 0
                to: 100
                stepSize: 1
                trackColor: Theme.placeholderGrey
                fillColor: Theme.white
                Accessible.name: Texts.video.volume
                onMoved: page.playback.setVolume(Math.round(volume.value))

                Binding on value  {
                    when: !volume.pressed
                    value: page.playback.volume
                    restoreMode: Binding.RestoreNone
                }
            }
        }
    }

    // 20 pixels of space, then a bar of 56 with the back arrow.
    Item {
        width: parent.width
        height: 76

        AppIconButton {
            objectName: "videoFullScreenBack"
            x: 10
            y: 20 + (56 - height) / 2
            iconName: "arrow_back"
            iconColor: Theme.white
            Accessible.name: Texts.updatePage.back
            ToolTip.visible: hovered
            ToolTip.text: Texts.updatePage.back
            onClicked: App.router.pop()
        }
    }

    AppProgressRing {
        objectName: "videoFullScreenProgress"
        anchors.centerIn: parent
        visible: page.playback.loading
        value: -1
        size: 32
        strokeWidth: 3
    }

    Rectangle {
        objectName: "videoFullScreenFailure"
        anchors.centerIn: parent
        visible: page.playback.failed
        width: failureText.implicitWidth + 32
        height: failureText.implicitHeight + 24
        radius: 8
        color: Theme.colorScheme.surfaceContainerHighest

        Text {
            id: failureText

            anchors.centerIn: parent
            text: Texts.video.failedToLoad
            font: Theme.textTheme.labelMedium
            color: Theme.colorScheme.onSurface
        }
    }

    // Over the video, 16 from its sides and from the bar below it.
    Item {
        objectName: "videoFullScreenAudioHint"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: controls.top
        anchors.margins: 16
        height: hintText.implicitHeight + 24
        visible: page.playback.showAudioHint

        Rectangle {
            anchors.fill: parent
            radius: 8
            color: Theme.black
            opacity: 0.75
        }

        Text {
            id: hintText

            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.right: hintClose.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            text: Texts.general.noSoundHint
            font: Theme.textTheme.bodyMedium
            color: Theme.white
            wrapMode: Text.Wrap
        }

        AppIconButton {
            id: hintClose

            objectName: "videoFullScreenAudioHintClose"
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            padding: 4
            iconName: "close"
            iconColor: Theme.white
            iconSize: 20
            Accessible.name: Texts.general.close
            ToolTip.visible: hovered
            ToolTip.text: Texts.general.close
            onClicked: page.playback.dismissAudioHint()
        }
    }
}
