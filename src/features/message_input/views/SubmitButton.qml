import QtQuick
import Corvalund

// The composer's send button: a 44 px primary square with the send arrow, or a pencil while a
// message is being edited.
TapEffectIcon {
    id: button

    property bool isEditing: false

    signal pressed

    Accessible.role: Accessible.Button
    Accessible.name: button.isEditing ? Texts.input.saveEdit : Texts.input.send
    onTapped: button.pressed()

    Rectangle {
        width: 44
        height: 44
        radius: 12
        color: Theme.colorScheme.primary

        SvgIcon {
            anchors.centerIn: parent
            name: button.isEditing ? "edit_icon" : "send"
            size: 24
            height: button.isEditing ? 24 : 20
            color: Theme.colorScheme.onPrimary
        }
    }
}
