import QtQuick
import QtQuick.Controls
import Corvalund

// One entry of the attach menu: a rounded area holding the icon, 10 of space and the label cut
// with an ellipsis; a tap runs `tapped`.
Item {
    id: action

    required property string iconName
    required property string label

    signal tapped

    implicitWidth: row.implicitWidth + 24
    implicitHeight: 48
    Accessible.role: Accessible.MenuItem
    Accessible.name: action.label

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: Theme.textColors.main
        opacity: tap.pressed ? 0.1 : (hover.hovered ? 0.06 : 0)
    }

    Row {
        id: row

        x: 12
        width: action.width - 24
        anchors.verticalCenter: parent.verticalCenter
        spacing: 10

        SvgIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: action.iconName
            color: Theme.iconColors.regular
            size: 20
        }

        Label {
            objectName: "attachmentActionLabel"
            anchors.verticalCenter: parent.verticalCenter
            width: row.width - 30
            text: action.label
            textFormat: Text.PlainText
            color: Theme.textColors.main
            elide: Text.ElideRight
            maximumLineCount: 1
            font.family: Theme.textTheme.bodyMedium.family
            font.pixelSize: Theme.textTheme.bodyMedium.pixelSize
            font.weight: Font.Medium
        }
    }

    HoverHandler {
        id: hover

        cursorShape: Qt.PointingHandCursor
    }

    // Takes the press for itself, so the tap does not also reach what lies under the menu.
    TapHandler {
        id: tap

        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: action.tapped()
    }
}
