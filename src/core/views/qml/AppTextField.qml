import QtQuick
import QtQuick.Controls
import Corvalund

// A text field with the theme's input decoration: filled, radius 8, no ring until focused,
// then primary at 45 %, 1.2 wide; the hint in on-surface at 60 %.
TextField {
    id: field

    readonly property var look: Theme.inputDecoration

    leftPadding: field.look.paddingHorizontal
    rightPadding: field.look.paddingHorizontal
    topPadding: field.look.paddingVertical
    bottomPadding: field.look.paddingVertical
    color: Theme.colorScheme.onSurface
    placeholderTextColor: field.look.hintColor
    selectionColor: Theme.colorScheme.primary
    font: Theme.textTheme.bodyLarge

    background: Rectangle {
        radius: field.look.radius
        color: field.look.fillColor
        border.color: field.activeFocus ? field.look.focusedBorderColor : field.look.borderColor
        border.width: field.activeFocus ? field.look.focusedBorderWidth : field.look.borderWidth
    }
}
