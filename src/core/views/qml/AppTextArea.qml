import QtQuick
import QtQuick.Controls
import Corvalund

// A text area with the theme's input decoration, as AppTextField: filled, radius 8, no ring
// until focused, then primary at 45 %, 1.2 wide; the hint in on-surface at 60 %. It wraps at
// word boundaries.
TextArea {
    id: area

    readonly property var look: Theme.inputDecoration

    leftPadding: area.look.paddingHorizontal
    rightPadding: area.look.paddingHorizontal
    topPadding: area.look.paddingVertical
    bottomPadding: area.look.paddingVertical
    wrapMode: TextEdit.Wrap
    color: Theme.colorScheme.onSurface
    placeholderTextColor: area.look.hintColor
    selectionColor: Theme.colorScheme.primary
    selectedTextColor: Theme.colorScheme.onPrimary
    font: Theme.textTheme.bodyLarge

    background: Rectangle {
        radius: area.look.radius
        color: area.look.fillColor
        border.color: area.activeFocus ? area.look.focusedBorderColor : area.look.borderColor
        border.width: area.activeFocus ? area.look.focusedBorderWidth : area.look.borderWidth
    }
}
