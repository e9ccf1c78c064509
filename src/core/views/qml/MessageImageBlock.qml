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

    readonly property bool sized: block.imageWidth > 0 && block.imageHeight > 0

    // Read afresh by each binding: the picture is made while the new window and width are still
    // being told to the bindings, which a property of this item could hear too late.
    function narrow() {
        return ScreenSizes.currentSize(block.Window.width) > ScreenSizeClasses.ScreenSize.lTablet;
    }

    function shrink() {
        return Math.min(1, block.width / block.imageWidth);
    }

    objectName: "messageImageBlock"
    // The thumbnail's own width when known (not the shrunk one: a body sized by its blocks
    // would otherwise shrink with them).
    readonly property real naturalWidth: block.sized ? block.imageWidth : picture.implicitWidth

    implicitWidth: picture.implicitWidth
    implicitHeight: picture.implicitHeight

    // Made once the window and the column's width are known: a fetch started for a size that
    // is about to change would only be cancelled.
    Loader {
        id: picture

        active: block.Window.width > 0 && block.width > 0

        sourceComponent: AuthorizedImage {
            objectName: "messageImage"
            address: block.url
            fit: block.narrow() ? Image.PreserveAspectCrop : Image.PreserveAspectFit
            imageWidth: block.sized ? block.imageWidth * block.shrink() : 0
            imageHeight: block.sized && !block.narrow() ? block.imageHeight * block.shrink() : 0
        }
    }
}
