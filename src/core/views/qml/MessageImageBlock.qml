import QtQuick
import Corvalund
import Corvalund.Theme

// A picture of a message at the size the server's thumbnail name gives, never wider than the
// column (a narrower column shrinks it, keeping its shape). On a wide window it is contained in
// that size; on a narrow one it fills that width and takes the picture's standard height.
// Without a known size the picture chooses its own. A tap opens it full screen.
Item {
    id: block

    required property string url
    required property real imageWidth
    required property real imageHeight

    readonly property bool narrow: ScreenSizes.currentSize(block.Window.width) > ScreenSizeClasses.ScreenSize.lTablet
    readonly property bool sized: block.imageWidth > 0 && block.imageHeight > 0
    readonly property real shrink: block.sized && block.width > 0 ? Math.min(1, block.width / block.imageWidth) : 1

    objectName: "messageImageBlock"
    implicitWidth: picture.implicitWidth
    implicitHeight: picture.implicitHeight

    AuthorizedImage {
        id: picture

        objectName: "messageImage"
        address: block.url
        fit: block.narrow ? Image.PreserveAspectCrop : Image.PreserveAspectFit
        imageWidth: block.sized ? block.imageWidth * block.shrink : 0
        imageHeight: block.sized && !block.narrow ? block.imageHeight * block.shrink : 0
    }
}
