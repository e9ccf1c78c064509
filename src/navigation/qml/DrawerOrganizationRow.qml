import QtQuick
import QtQuick.Controls
import Corvalund

// One organization in the drawer: its icon with the unread badge, then its name, cut with an
// ellipsis; a primary-coloured border while it is selected. A tap selects it; a right click or
// a long press opens the menu with "Delete organization".
ItemDelegate {
    id: row

    required property int index
    required property int organizationId
    required property string name
    required property string imageUrl
    // The badge's text: "" at 0, "999+" above 999.
    required property string badge
    required property bool selected

    signal tapped
    signal removeRequested

    objectName: "organizationRow" + row.index
    leftPadding: 8
    rightPadding: 8
    topPadding: 8
    bottomPadding: 8
    onClicked: row.tapped()
    // The drawer belongs to narrow windows, where a long press stands for the right click.
    onPressAndHold: menu.popup()

    background: Rectangle {
        radius: 8
        color: Theme.textColors.main
        opacity: row.down ? 0.12 : (row.hovered ? 0.05 : 0)

        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: "transparent"
            border.width: row.selected ? 2 : 0
            border.color: Theme.colorScheme.primary
        }
    }

    contentItem: Row {
        spacing: 12

        Item {
            anchors.verticalCenter: parent.verticalCenter
            width: 36
            height: 36

            Rectangle {
                anchors.fill: parent
                radius: 8
                clip: true
                color: Theme.colorScheme.surfaceContainerHighest

                Image {
                    anchors.fill: parent
                    source: row.imageUrl
                    sourceSize: Qt.size(36, 36)
                    fillMode: Image.Stretch
                    asynchronous: true
                }
            }

            Rectangle {
                objectName: "unreadBadge"
                visible: row.badge !== ""
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: -6
                height: 18
                width: Math.max(height, badgeText.implicitWidth + 8)
                radius: height / 2
                color: Theme.badge.background

                Label {
                    id: badgeText

                    anchors.centerIn: parent
                    text: row.badge
                    color: Theme.badge.textColor
                    font.pixelSize: Theme.badge.textSize
                }
            }
        }

        Label {
            anchors.verticalCenter: parent.verticalCenter
            width: row.availableWidth - 36 - 12
            elide: Text.ElideRight
            text: row.name
            color: Theme.textColors.main
            font: Theme.textTheme.bodyLarge
        }
    }

    // The right click; the primary click stays the delegate's own.
    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: menu.popup()
    }

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }

    // The same menu as an organization's icon in the bar.
    Menu {
        id: menu

        objectName: "organizationMenu"
        palette.window: Theme.colorScheme.surfaceContainer

        MenuItem {
            objectName: "deleteOrganization"
            text: Texts.organizations.deleteOrganization
            palette.windowText: Theme.colorScheme.error
            onTriggered: row.removeRequested()
        }
    }
}
