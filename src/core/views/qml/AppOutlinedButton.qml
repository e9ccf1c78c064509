import QtQuick
import QtQuick.Controls
import Corvalund

// The outlined button of the theme: primary text on primary at 10 %, a primary ring at 30 %,
// radius 8; an optional leading icon.
Button {
    id: button

    property string iconName: ""
    // A button in another colour (an error colour, say) sets its text and icon here.
    property color textColor: Theme.readableOn(Theme.primaryText, Qt.tint(Theme.colorScheme.surface, button.look.background))
    property color iconColor: button.textColor
    readonly property var look: Theme.outlinedButton

    leftPadding: button.look.paddingHorizontal
    rightPadding: button.look.paddingHorizontal
    topPadding: button.look.paddingVertical + 6
    bottomPadding: button.look.paddingVertical + 6
    font: Theme.textTheme.labelLarge

    background: Rectangle {
        radius: button.look.radius
        color: button.look.background
        border.color: button.look.borderColor
        border.width: button.look.borderWidth
        opacity: button.enabled ? 1 : 0.5
    }

    contentItem: Row {
        spacing: 8

        SvgIcon {
            anchors.verticalCenter: parent.verticalCenter
            visible: button.iconName !== ""
            name: button.iconName
            color: button.iconColor
            size: 20
        }

        Label {
            anchors.verticalCenter: parent.verticalCenter
            text: button.text
            textFormat: Text.PlainText
            font: button.font
            color: button.textColor
        }
    }

    HoverHandler {
        cursorShape: button.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
    }
}
