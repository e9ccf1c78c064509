import QtQuick
import QtQuick.Controls
import Corvalund

// A flat button showing one tinted icon, with the click cursor while enabled.
ToolButton {
    id: button

    property string iconName
    property color iconColor: Theme.iconColors.regular
    property real iconSize: 24

    padding: 6
    background: Rectangle {
        radius: 8
        color: Theme.textColors.main
        opacity: button.down ? 0.12 : (button.hovered ? 0.05 : 0)
    }
    contentItem: SvgIcon {
        name: button.iconName
        color: button.iconColor
        size: button.iconSize
    }

    HoverHandler {
        cursorShape: button.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
    }
}
