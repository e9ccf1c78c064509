import QtQuick
import Corvalund
import Corvalund.Theme

// A picture of a message or of an attachment, by its address, fetched with the organization's
// credentials where they belong (its own uploads) and without them elsewhere. While it loads a
// pulsing placeholder stands in, 300 wide when no width is given and 250 high on a narrow
// window or when no height is given; a failure shows a grey box with a red error icon. A tap on
// the loaded picture opens it full screen. The box keeps its own size at the top left of
// whatever space it is given.
Item {
    id: view

    // Absolute, "//host/...", or relative to the organization's address.
    required property string address
    // How the picture fills its box (an Image fill mode).
    property int fit: Image.PreserveAspectFit
    // The box in logical pixels; 0 or less: not given.
    property real imageWidth: 0
    property real imageHeight: 0

    readonly property bool loaded: request.status === MediaImageRequest.Ready && picture.status === Image.Ready
    readonly property bool failed: request.status === MediaImageRequest.Failed || picture.status === Image.Error
    readonly property bool loading: !view.loaded && !view.failed
    readonly property bool narrow: ScreenSizes.currentSize(view.Window.width) > ScreenSizeClasses.ScreenSize.lTablet
    readonly property bool hasWidth: view.imageWidth > 0
    readonly property bool hasHeight: view.imageHeight > 0
    readonly property real boxHeight: (view.loading && view.narrow) || !view.hasHeight ? 250 : view.imageHeight
    // Loaded without a width of its own, the picture is as wide as its aspect makes it at the
    // box's height.
    readonly property real boxWidth: {
        if (view.hasWidth)
            return view.imageWidth;
        if (view.loaded && request.imageSize.height > 0)
            return request.imageSize.width * view.boxHeight / request.imageSize.height;
        return 300;
    }

    implicitWidth: view.boxWidth
    implicitHeight: view.boxHeight

    MediaImageRequest {
        id: request

        objectName: "authorizedImageRequest"
        address: view.address
        // Decoded at the size it is drawn at, in device pixels; the final height when none is
        // given, and the width the aspect gives when no width is.
        size: Qt.size(Math.ceil((view.hasWidth ? view.imageWidth : 0) * Screen.devicePixelRatio), Math.ceil((view.hasHeight ? view.imageHeight : 250) * Screen.devicePixelRatio))
    }

    Image {
        id: picture

        objectName: "authorizedImagePicture"
        width: view.boxWidth
        height: view.boxHeight
        visible: view.loaded
        source: request.source
        fillMode: view.fit
        asynchronous: true

        TapHandler {
            onTapped: {
                // The picture as drawn, in the window: the full-screen page flies it from there.
                const drawn = picture.mapToItem(null, (picture.width - picture.paintedWidth) / 2, (picture.height - picture.paintedHeight) / 2);
                App.router.pushNamed("/image-full-screen", {}, {
                        "imageUrl": view.address,
                        "heroRect": Qt.rect(drawn.x, drawn.y, picture.paintedWidth, picture.paintedHeight)
                    });
            }
        }
    }

    Rectangle {
        objectName: "authorizedImagePlaceholder"
        width: view.boxWidth
        height: view.boxHeight
        visible: view.loading
        radius: 8
        color: Theme.colorScheme.surfaceContainerHighest

        SequentialAnimation on opacity  {
            running: view.loading
            loops: Animation.Infinite
            alwaysRunToEnd: true

            NumberAnimation {
                to: 0.5
                duration: 700
            }
            NumberAnimation {
                to: 1
                duration: 700
            }
        }
    }

    Rectangle {
        objectName: "authorizedImageError"
        width: view.boxWidth
        height: view.boxHeight
        visible: view.failed
        radius: 8
        color: Theme.placeholderGrey

        SvgIcon {
            anchors.centerIn: parent
            name: "error"
            color: Theme.errorSnackBar
        }
    }
}
