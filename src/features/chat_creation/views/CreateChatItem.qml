import QtQuick
import QtQuick.Controls
import Corvalund

// One entry of the create-chat menu: the icon in the theme's icon colour, then the label; the
// whole row answers a click with the pointing hand.
ItemDelegate {
    id: item

    required property string iconName
    required property string label

    signal tapped

    leftPadding: 16
    rightPadding: 16
    onClicked: item.tapped()

    // The menu's surface, a faint on-surface layer over it while hovered or pressed.
    background: Rectangle {
        color: Theme.colorScheme.surface

        Rectangle {
            anchors.fill: parent
            color: Theme.colorScheme.onSurface
            opacity: item.down ? 0.1 : (item.hovered ? 0.05 : 0)
        }
    }

    contentItem: Row {
        spacing: 12

        SvgIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: item.iconName
            color: Theme.iconColors.regular
        }

        Label {
            anchors.verticalCenter: parent.verticalCenter
            text: item.label
            textFormat: Text.PlainText
            color: Theme.colorScheme.onSurface
            font: Theme.textTheme.bodyMedium
        }
    }

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
}
