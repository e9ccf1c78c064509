import QtQuick
import QtQuick.Controls.impl
import QtQuick.Templates as T
import Corvalund

// A text area with the theme's input decoration, as AppTextField: filled, radius 8, no ring
// until focused, then primary at 45 %, 1.2 wide; the hint in on-surface at 60 %. It wraps at
// word boundaries. Its text and hint are plain whatever they hold (built on the template: the
// style's hint guesses its format).
T.TextArea {
    id: area

    readonly property var look: Theme.inputDecoration

    implicitWidth: Math.max(contentWidth + leftPadding + rightPadding, implicitBackgroundWidth + leftInset + rightInset, hint.implicitWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(contentHeight + topPadding + bottomPadding, implicitBackgroundHeight + topInset + bottomInset, hint.implicitHeight + topPadding + bottomPadding)

    leftPadding: area.look.paddingHorizontal
    rightPadding: area.look.paddingHorizontal
    topPadding: area.look.paddingVertical
    bottomPadding: area.look.paddingVertical
    wrapMode: TextEdit.Wrap
    textFormat: TextEdit.PlainText
    color: Theme.colorScheme.onSurface
    placeholderTextColor: area.look.hintColor
    selectionColor: Theme.colorScheme.primary
    selectedTextColor: Theme.colorScheme.onPrimary
    font: Theme.textTheme.bodyLarge

    PlaceholderText {
        id: hint

        x: area.leftPadding
        y: area.topPadding
        width: area.width - (area.leftPadding + area.rightPadding)
        height: area.height - (area.topPadding + area.bottomPadding)
        text: area.placeholderText
        textFormat: Text.PlainText
        font: area.font
        color: area.placeholderTextColor
        verticalAlignment: area.verticalAlignment
        visible: !area.length && !area.preeditText && (!area.activeFocus || area.horizontalAlignment !== Qt.AlignHCenter)
        elide: Text.ElideRight
        renderType: area.renderType
    }

    background: Rectangle {
        radius: area.look.radius
        color: area.look.fillColor
        border.color: area.activeFocus ? area.look.focusedBorderColor : area.look.borderColor
        border.width: area.activeFocus ? area.look.focusedBorderWidth : area.look.borderWidth
    }
}
