import QtQuick
import QtQuick.Controls
import Corvalund
import Corvalund.Organizations
import Corvalund.Theme

// An organization's square icon with its unread badge; a right click (or a long press on narrow
// windows) opens the menu with "Delete organization".
Item {
    id: item

    required property string imageUrl
    required property string badge
    required property bool selected
    property bool narrow: false
    property int size: 48

    signal tapped
    signal deleteRequested

    implicitWidth: size
    implicitHeight: size

    Rectangle {
        id: square

        anchors.fill: parent
        radius: 12
        clip: true
        color: Theme.colorScheme.surfaceContainerHighest
        border.width: item.selected ? 2 : 0
        border.color: Theme.colorScheme.primary

        Image {
            anchors.fill: parent
            anchors.margins: square.border.width
            source: item.imageUrl
            sourceSize: Qt.size(item.size, item.size)
            fillMode: Image.Stretch
            asynchronous: true
        }

        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: Theme.colorScheme.onSurface
            opacity: pointer.pressed ? 0.16 : pointer.containsMouse ? 0.08 : 0
        }
    }

    OrganizationBadge {
        objectName: "organizationBadge"
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: -4
        text: item.badge
    }

    OrganizationPointerArea {
        id: pointer

        anchors.fill: parent
        narrow: item.narrow
        onTapped: item.tapped()
        onDeleteRequested: item.deleteRequested()
    }
}
