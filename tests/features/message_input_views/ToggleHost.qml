import QtQuick
import Corvalund
import Corvalund.EmojiKeyboard
import Corvalund.MessageInput

// The composer's text field with the emoji toggle laid over its right end.
Rectangle {
    id: host

    property EmojiKeyboardCubit cubit: null
    property bool wide: true

    color: Theme.pageBackground

    AppTextField {
        id: field

        objectName: "hostField"
        x: 20
        y: 20
        width: 300
    }

    ToggleEmojiKeyboardButton {
        objectName: "hostToggle"
        anchors.right: field.right
        anchors.verticalCenter: field.verticalCenter
        cubit: host.cubit
        wide: host.wide
        textField: field
    }
}
