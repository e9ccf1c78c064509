import QtQuick
import QtQuick.Controls
import Corvalund

// One action of a message's menu: the tinted icon, then the label, on a 36 px line with the
// click cursor and a rounded hover tint; a tap runs `tapped`.
Item {
    id: action

    required property string iconName
    required property string label

    signal tapped

    implicitHeight: 36
    height: action.visible ? implicitHeight : 0

    Rectangle {
        anchors.fill: parent
        anchors.leftMargin: 4
        anchors.rightMargin: 4
        radius: 8
        color: Theme.textColors.main
        opacity: hover.hovered ? 0.06 : 0
    }

    Row {
        anchors.verticalCenter: parent.verticalCenter
        x: 12
        width: action.width - 24
        spacing: 12

        SvgIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: action.iconName
            color: Theme.iconColors.regular
            size: 28
        }

        Label {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 40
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

    TapHandler {

        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: action.tapped()
    }
}
