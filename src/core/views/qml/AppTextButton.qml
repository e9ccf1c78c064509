import QtQuick
import QtQuick.Controls
import Corvalund

// The text button of the theme: primary text, radius 8, the click cursor while enabled; an
// optional leading icon in the text's colour.
Button {
    id: button

    property string iconName: ""

    flat: true
    font: Theme.textTheme.labelLarge

    background: Rectangle {
        radius: Theme.textButtonRadius
        color: Theme.colorScheme.primary
        opacity: button.down ? 0.16 : (button.hovered ? 0.08 : 0)
    }

    contentItem: Row {
        spacing: 6
        opacity: button.enabled ? 1 : 0.5

        SvgIcon {
            anchors.verticalCenter: parent.verticalCenter
            visible: button.iconName !== ""
            name: button.iconName || "close"
            size: 18
            color: Theme.primaryText
        }

        Label {
            anchors.verticalCenter: parent.verticalCenter
            text: button.text
            textFormat: Text.PlainText
            font: button.font
            color: Theme.primaryText
            horizontalAlignment: Text.AlignHCenter
        }
    }

    HoverHandler {
        cursorShape: button.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
    }
}
