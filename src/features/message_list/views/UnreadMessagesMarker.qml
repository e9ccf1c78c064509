import QtQuick
import QtQuick.Controls
import Corvalund

// Where the unread messages begin: a pill with the number of unread messages (when there are
// any left) between two lines.
Item {
    id: marker

    property int count: 0

    objectName: "unreadMessagesMarker"
    implicitHeight: pill.height + 8
    Accessible.role: Accessible.StaticText
    Accessible.name: Texts.unreadMarker.markerLabel

    component SeparatorLine: Rectangle {
        height: 1
        anchors.verticalCenter: parent.verticalCenter
        color: Theme.colorScheme.outlineVariant
        opacity: 0.6
    }

    SeparatorLine {
        x: 0
        width: Math.max(0, pill.x - 8)
    }

    SeparatorLine {
        x: pill.x + pill.width + 8
        width: Math.max(0, marker.width - x)
    }

    // A soft shadow: two faint layers under the pill's lower edge.
    Rectangle {
        x: pill.x - 1
        y: pill.y + 1
        width: pill.width + 2
        height: pill.height + 2
        radius: height / 2
        color: Theme.black
        opacity: 0.04
    }

    Rectangle {
        x: pill.x
        y: pill.y + 1
        width: pill.width
        height: pill.height
        radius: height / 2
        color: Theme.black
        opacity: 0.06
    }

    Rectangle {
        id: pill

        x: Math.round((marker.width - pill.width) / 2)
        anchors.verticalCenter: parent.verticalCenter
        width: content.implicitWidth + 24
        height: content.implicitHeight + 10
        radius: height / 2
        color: Theme.colorScheme.surface
        border.width: 1
        border.color: Theme.colorScheme.outlineVariant

        Row {
            id: content

            anchors.centerIn: parent
            spacing: 6

            SvgIcon {
                name: "chat_bubble"
                size: 16
                color: Theme.colorScheme.primary
                anchors.verticalCenter: parent.verticalCenter
            }

            Label {
                objectName: "unreadMessagesMarkerText"
                text: marker.count > 0 ? Texts.unreadMarker.unreadCount(marker.count) : Texts.unreadMarker.unreadMessages
                textFormat: Text.PlainText
                font: Theme.textTheme.labelMedium
                color: Theme.textColors.main
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
}
