import QtQuick
import QtQuick.Controls.impl
import QtQuick.Templates as T
import Corvalund

// A text field with the theme's input decoration: filled, radius 8, no ring until focused,
// then primary at 45 %, 1.2 wide; the hint in on-surface at 60 %. Built on the template, not
// the style's field, whose hint guesses its format: a hint that holds a name stays plain.
T.TextField {
    id: field

    readonly property var look: Theme.inputDecoration

    implicitWidth: implicitBackgroundWidth + leftInset + rightInset || Math.max(contentWidth, hint.implicitWidth) + leftPadding + rightPadding
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset, contentHeight + topPadding + bottomPadding, hint.implicitHeight + topPadding + bottomPadding)

    leftPadding: field.look.paddingHorizontal
    rightPadding: field.look.paddingHorizontal
    topPadding: field.look.paddingVertical
    bottomPadding: field.look.paddingVertical
    color: Theme.colorScheme.onSurface
    placeholderTextColor: field.look.hintColor
    selectionColor: Theme.colorScheme.primary
    selectedTextColor: field.palette.highlightedText
    verticalAlignment: TextInput.AlignVCenter
    font: Theme.textTheme.bodyLarge

    PlaceholderText {
        id: hint

        x: field.leftPadding
        y: field.topPadding
        width: field.width - (field.leftPadding + field.rightPadding)
        height: field.height - (field.topPadding + field.bottomPadding)
        text: field.placeholderText
        textFormat: Text.PlainText
        font: field.font
        color: field.placeholderTextColor
        verticalAlignment: field.verticalAlignment
        visible: !field.length && !field.preeditText && (!field.activeFocus || field.horizontalAlignment !== Qt.AlignHCenter)
        elide: Text.ElideRight
        renderType: field.renderType
    }

    background: Rectangle {
        radius: field.look.radius
        color: field.look.fillColor
        border.color: field.activeFocus ? field.look.focusedBorderColor : field.look.borderColor
        border.width: field.activeFocus ? field.look.focusedBorderWidth : field.look.borderWidth
    }
}
