import QtQuick
import Corvalund

// The small round button in an attachment tile's top-right corner: a 14 px icon on the surface.
// It takes the press for itself, so the tile under it never sees the tap.
Rectangle {
    id: button

    required property string iconName
    property color iconColor: Theme.iconColors.regular

    signal tapped

    width: 24
    height: 24
    radius: 12
    color: Theme.colorScheme.surface
    Accessible.role: Accessible.Button

    Rectangle {
        anchors.fill: parent
        radius: parent.radius
        color: Theme.textColors.main
        opacity: tap.pressed ? 0.14 : (hover.hovered ? 0.08 : 0)
    }

    SvgIcon {
        anchors.centerIn: parent
        name: button.iconName
        color: button.iconColor
        size: 14
    }

    HoverHandler {
        id: hover

        cursorShape: Qt.PointingHandCursor
    }

    TapHandler {
        id: tap

        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: button.tapped()
    }
}
