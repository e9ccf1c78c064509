import QtQuick
import QtQuick.Controls
import Corvalund
import Corvalund.Organizations
import Corvalund.Theme

// An organization's square icon with its unread badge (its initial when the icon does not
// load); a right click (or a long press on narrow windows) opens the menu with "Delete
// organization".
Item {
    id: item

    required property string imageUrl
    required property string name
    required property string badge
    required property bool selected
    property bool narrow: false
    property int size: 48

    signal tapped
    signal deleteRequested

    implicitWidth: size
    implicitHeight: size

    OrganizationIcon {
        id: square

        anchors.fill: parent
        radius: 12
        imageUrl: item.imageUrl
        name: item.name
        pictureSize: item.size
        border.width: item.selected ? 2 : 0
        border.color: Theme.colorScheme.primary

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
