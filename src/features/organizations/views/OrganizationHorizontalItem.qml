import QtQuick
import QtQuick.Controls
import Corvalund
import Corvalund.Organizations
import Corvalund.Theme

// An organization's row in the drawer: its icon with the unread badge (its initial when the
// icon does not load), then its name, cut with an ellipsis; a border in the primary colour when
// selected. Pointer and menu as on the icon.
Rectangle {
    id: row

    required property string name
    required property string imageUrl
    required property string badge
    required property bool selected
    property bool narrow: false

    signal tapped
    signal deleteRequested

    implicitHeight: 52
    radius: 8
    color: "transparent"
    border.width: row.selected ? 2 : 0
    border.color: Theme.colorScheme.primary

    Rectangle {
        anchors.fill: parent
        radius: parent.radius
        color: Theme.colorScheme.onSurface
        opacity: pointer.pressed ? 0.16 : pointer.containsMouse ? 0.08 : 0
    }

    OrganizationIcon {
        id: icon

        x: 8
        anchors.verticalCenter: parent.verticalCenter
        width: 36
        height: 36
        radius: 8
        imageUrl: row.imageUrl
        name: row.name
        pictureSize: 36
    }

    OrganizationBadge {
        objectName: "unreadBadge"
        anchors.right: icon.right
        anchors.top: icon.top
        anchors.margins: -4
        text: row.badge
    }

    Label {
        anchors.left: icon.right
        anchors.leftMargin: 12
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        elide: Text.ElideRight
        text: row.name
        textFormat: Text.PlainText
        color: Theme.textColors.main
        font: Theme.textTheme.bodyLarge
    }

    OrganizationPointerArea {
        id: pointer

        anchors.fill: parent
        narrow: row.narrow
        onTapped: row.tapped()
        onDeleteRequested: row.deleteRequested()
    }
}
