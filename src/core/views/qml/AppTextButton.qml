import QtQuick
import QtQuick.Controls
import Corvalund

// The text button of the theme: primary text, radius 8, the click cursor while enabled.
Button {
    id: button

    flat: true
    font: Theme.textTheme.labelLarge

    background: Rectangle {
        radius: Theme.textButtonRadius
        color: Theme.colorScheme.primary
        opacity: button.down ? 0.16 : (button.hovered ? 0.08 : 0)
    }

    contentItem: Label {
        text: button.text
        font: button.font
        color: Theme.primaryText
        opacity: button.enabled ? 1 : 0.5
        horizontalAlignment: Text.AlignHCenter
    }

    HoverHandler {
        cursorShape: button.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
    }
}
