import QtQuick
import Corvalund
import Corvalund.EmojiKeyboard

// Opens and closes the composer's emoji panel, acting when the pointer goes down on it. It shows
// the keyboard while the panel is open and the smile otherwise; the new icon fades in turning a
// quarter turn into place. On a narrow window closing gives the focus back to the text field,
// which opening takes away (closing the on-screen keyboard) and the panel keeps its height; on a
// wide one closing drops the height and opening always sets it.
TapEffectIcon {
    id: button

    // The program's emoji panel state holder.
    property EmojiKeyboardCubit cubit: null
    // A wide window (desktop, laptop, large tablet), as opposed to a narrow one.
    property bool wide: true
    // The composer's text field.
    property Item textField: null

    readonly property bool showEmojiKeyboard: button.cubit ? button.cubit.state.showEmojiKeyboard : false

    function toggle() {
        const cubit = button.cubit;
        if (!cubit)
            return;
        const state = cubit.state;
        if (button.wide) {
            if (state.showEmojiKeyboard) {
                cubit.setShowEmojiKeyboard(false, true);
            } else {
                cubit.setHeight();
                cubit.setShowEmojiKeyboard(true);
            }
            return;
        }
        if (state.showEmojiKeyboard) {
            if (button.textField)
                button.textField.forceActiveFocus();
            cubit.setShowEmojiKeyboard(false);
        } else {
            if (button.textField)
                button.textField.focus = false;
            if (state.height === 0)
                cubit.setHeight();
            cubit.setShowEmojiKeyboard(true);
        }
    }

    objectName: "toggleEmojiKeyboardButton"
    insets: 6
    Accessible.role: Accessible.Button
    onTapDown: button.toggle()

    Item {
        width: 24
        height: 24

        EmojiToggleIcon {
            objectName: "emojiToggleKeyboard"
            name: "keyboard"
            shown: button.showEmojiKeyboard
        }

        EmojiToggleIcon {
            objectName: "emojiToggleSmile"
            name: "smile"
            shown: !button.showEmojiKeyboard
        }
    }

    component EmojiToggleIcon: SvgIcon {
        property bool shown: false

        color: Theme.iconColors.regular
        opacity: shown ? 1 : 0
        rotation: shown ? 0 : -90

        Behavior on opacity  {
            NumberAnimation {
                duration: 200
            }
        }

        Behavior on rotation  {
            NumberAnimation {
                duration: 200
            }
        }
    }
}
