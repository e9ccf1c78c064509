import QtQuick
import Corvalund
import Corvalund.EmojiKeyboard

// Opens and closes the composer's emoji panel, acting when the pointer goes down on it. It shows
// the keyboard while the panel is open and the smile otherwise; the new icon fades in turning a
// quarter turn into place. Opening takes the focus from the text field (on a narrow window that
// closes the on-screen keyboard). On a narrow window closing gives the focus back to the field
// and the panel keeps its height; on a wide one closing drops the height and opening sets it.
TapEffectIcon {
    id: button

    // The program's emoji panel state holder.
    property EmojiKeyboardCubit cubit: null
    // A wide window (desktop, laptop, large tablet), as opposed to a narrow one.
    property bool wide: true
    // The composer's text field.
    property Item textField: null

    property double lastToggle: 0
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
                // A press beside the field takes its focus, as any click outside it does on a
                // desktop: the panel shows only while the field is not focused. Once the press
                // is delivered: a focus change during it has the press delivered again.
                const field = button.textField;
                if (field)
                    Qt.callLater(() => field.focus = false);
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
    onTapDown: {
        // The press that opens the panel moves what lies under the pointer, and the window offers
        // that same press to the button again at once: only the first counts.
        const now = Date.now();
        if (now - button.lastToggle < 150)
            return;
        button.lastToggle = now;
        button.toggle();
    }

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
