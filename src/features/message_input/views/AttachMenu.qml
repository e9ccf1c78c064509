import QtQuick
import Corvalund
import Corvalund.MessageInput

// The attach menu over the window, 240 by 100, growing from its bottom-left corner. An entry
// closes the menu at once and then asks the button that opened it for the pick; a tap outside
// closes it with the overlay's animation.
AnimatedOverlay {
    id: menu

    // The button that opened it: null once its composer has gone, and an entry then only closes.
    property AttachFilesButton button: null

    function choose(images) {
        const button = menu.button;
        AttachMenuSlot.close();
        if (!button)
            return;
        if (images)
            button.pickImages();
        else
            button.pickFiles();
    }

    objectName: "attachMenu"
    scaleOrigin: Item.BottomLeft

    Column {
        width: 240
        height: 100
        spacing: 4

        AttachmentAction {
            objectName: "attachPickFile"
            width: parent.width
            iconName: "insert_drive_file"
            label: Texts.attachmentButton.pickFile
            onTapped: menu.choose(false)
        }

        AttachmentAction {
            objectName: "attachPickImage"
            width: parent.width
            iconName: "image"
            label: Texts.attachmentButton.pickImage
            onTapped: menu.choose(true)
        }
    }
}
