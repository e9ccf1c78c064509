import QtQuick
import Corvalund
import Corvalund.MessageInput

// The composer's paper clip. The pointer going down on it opens the attach menu beside the
// pointer, in the one attach-menu slot of the program: whatever attach menu was open closes.
TapEffectIcon {
    id: button

    signal pickFiles
    signal pickImages

    objectName: "attachFilesButton"
    insets: 6
    Accessible.role: Accessible.Button
    onTapDown: position => AttachMenuSlot.showAttachMenu(Qt.resolvedUrl("AttachMenu.qml"), button, position, {
                "button": button
            })

    SvgIcon {
        name: "attach_file"
        color: Theme.iconColors.regular
    }
}
