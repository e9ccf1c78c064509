import QtQuick
import QtQuick.Controls
import Corvalund

// One entry of a row's context menu: the tinted icon and the label on one line, the click
// cursor; a tap runs `tapped`.
Item {
    id: action

    required property string iconName
    required property string label
    property color textColor: Theme.textColors.main
    property color iconColor: Theme.iconColors.regular

    signal tapped

    implicitWidth: row.implicitWidth + 32
    implicitHeight: 40

    Rectangle {
        anchors.fill: parent
        color: Theme.textColors.main
        opacity: hover.hovered ? 0.06 : 0
    }

    Row {
        id: row

        anchors.verticalCenter: parent.verticalCenter
        x: 16
        width: action.width - 32
        spacing: 12

        SvgIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: action.iconName
            color: action.iconColor
            size: 20
        }

        Label {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 32
            text: action.label
            textFormat: Text.PlainText
            color: action.textColor
            elide: Text.ElideRight
            maximumLineCount: 1
            font: Theme.textTheme.bodyMedium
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
