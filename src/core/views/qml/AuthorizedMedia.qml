import QtQuick
import Corvalund
import Corvalund.Video

// A video of a message, still and silent: its first frame on black, at most 360 wide with the
// video's aspect (16:9 until the frame is there), rounded, under a round play mark. A tap, once
// the frame is there, opens the video full screen; a video that gives no frame shows the
// failure instead, and a tap on it does nothing. The frame comes from the one poster maker of
// the program, never from a player of the preview's own.
Item {
    id: view

    // The upload's link, as the message wrote it.
    required property string href

    readonly property bool loading: poster.status === VideoPoster.Loading
    readonly property bool failed: poster.status === VideoPoster.Failed
    // Width over height as the video reports them; 16:9 while either is unknown or below 1.
    readonly property real aspect: poster.videoSize.width >= 1 && poster.videoSize.height >= 1 ? poster.videoSize.width / poster.videoSize.height : 16 / 9
    readonly property real areaWidth: Math.min(360, view.width)

    implicitWidth: view.failed ? failure.width : 360
    implicitHeight: view.failed ? failure.height : view.areaWidth / view.aspect

    VideoPoster {
        id: poster

        objectName: "videoPreviewPoster"
        width: view.areaWidth
        height: poster.width / view.aspect
        visible: !view.failed
        posters: App.videoPosters
        address: view.href
        radius: 10
        fillColor: Theme.black

        Rectangle {
            objectName: "videoPreviewPlayMark"
            anchors.centerIn: parent
            width: 56
            height: 56
            radius: 28
            color: Theme.scrim

            SvgIcon {
                anchors.centerIn: parent
                name: "play_arrow"
                color: Theme.white
                size: 32
            }
        }

        TapHandler {
            onTapped: {
                if (!view.loading)
                    App.router.pushNamed("/video-full-screen", {}, {
                            "fileUrl": view.href
                        });
            }
        }

        HoverHandler {
            cursorShape: view.loading ? Qt.ArrowCursor : Qt.PointingHandCursor
        }
    }

    Row {
        id: failure

        objectName: "videoPreviewFailure"
        width: Math.min(320, failure.implicitWidth)
        visible: view.failed
        spacing: 10

        SvgIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: "error"
            color: Theme.errorSnackBar
        }

        Text {
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, 320 - 24 - failure.spacing)
            text: Texts.video.failedToLoad
            font: Theme.textTheme.labelMedium
            color: Theme.textColors.main
            elide: Text.ElideRight
        }
    }
}
