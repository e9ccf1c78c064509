import QtQuick
import QtQuick.Controls
import Corvalund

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

    Rectangle {
        objectName: "organizationBadge"
        visible: item.badge !== ""
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: -4
        height: 18
        width: Math.max(height, badgeText.implicitWidth + 8)
        radius: height / 2
        color: Theme.badge.background

        Label {
            id: badgeText

            anchors.centerIn: parent
            text: item.badge
            color: Theme.badge.textColor
            font.pixelSize: Theme.badge.textSize
        }
    }

    MouseArea {
        id: pointer

        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onClicked: mouse => {
            if (mouse.button === Qt.RightButton)
                menu.popup();
            else
                item.tapped();
        }
        onPressAndHold: {
            if (item.narrow)
                menu.popup();
        }
    }

    Menu {
        id: menu

        objectName: "organizationMenu"
        palette.window: Theme.colorScheme.surfaceContainer

        MenuItem {
            objectName: "deleteOrganization"
            text: Texts.organizations.deleteOrganization
            palette.windowText: Theme.colorScheme.error
            onTriggered: item.deleteRequested()
        }
    }
}
