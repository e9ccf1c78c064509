import QtQuick
import QtQuick.Controls
import Corvalund
import Corvalund.Theme

// One "My activity" entry: a card with the icon in a coloured circle, the title and the badge.
Rectangle {
    id: item

    required property string title
    required property string icon
    required property color circleColor
    required property int count
    required property bool muted

    signal tapped

    implicitHeight: 48
    radius: 8
    color: hover.hovered ? Theme.cardColors.highlight : Theme.cardColors.background

    Rectangle {
        id: circle

        anchors.left: parent.left
        anchors.leftMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        width: 30
        height: 30
        radius: 15
        color: item.circleColor

        SvgIcon {
            anchors.centerIn: parent
            name: item.icon
            size: 18
            color: Theme.white
        }
    }

    Label {
        anchors.left: circle.right
        anchors.leftMargin: 10
        anchors.right: badge.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        text: item.title
        textFormat: Text.PlainText
        elide: Text.ElideRight
        color: Theme.textColors.main
        font: Theme.textTheme.bodyMedium
    }

    UnreadBadge {
        id: badge

        objectName: "activityBadge"
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        count: item.count
        muted: item.muted
    }

    HoverHandler {
        id: hover

        cursorShape: Qt.PointingHandCursor
    }

    TapHandler {
        onTapped: item.tapped()
    }
}
