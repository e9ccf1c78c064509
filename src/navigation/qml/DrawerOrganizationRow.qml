import QtQuick
import QtQuick.Controls
import Corvalund

// Provisional row of one organization in the drawer, until the organizations feature brings
// its own: icon, name, unread badge (hidden at 0) and the selected mark.
ItemDelegate {
    id: row

    required property int index
    required property string name
    required property string imageUrl
    required property int unreadCount
    required property bool selected

    signal tapped

    objectName: "organizationRow" + row.index
    leftPadding: 8
    rightPadding: 8
    topPadding: 8
    bottomPadding: 8
    onClicked: row.tapped()

    background: Rectangle {
        radius: 8
        color: row.selected ? Theme.cardColors.highlight : Theme.cardColors.background
    }

    contentItem: Row {
        spacing: 12

        UserAvatar {
            anchors.verticalCenter: parent.verticalCenter
            size: 36
            avatarUrl: row.imageUrl
            icon: "business_center"
        }

        Label {
            anchors.verticalCenter: parent.verticalCenter
            width: row.availableWidth - 36 - 24 - 3 * 12 - (badge.visible ? badge.width + 12 : 0)
            elide: Text.ElideRight
            text: row.name
            color: Theme.textColors.main
            font: Theme.textTheme.bodyLarge
        }

        Rectangle {
            id: badge

            objectName: "unreadBadge"
            anchors.verticalCenter: parent.verticalCenter
            visible: row.unreadCount > 0
            width: Math.max(20, count.implicitWidth + 10)
            height: 20
            radius: 10
            color: Theme.noticeColors.badge

            Label {
                id: count

                anchors.centerIn: parent
                text: row.unreadCount
                color: Theme.noticeColors.badgeText
                font.pixelSize: Theme.badge.textSize
            }
        }

        Image {
            objectName: "selectedMark"
            anchors.verticalCenter: parent.verticalCenter
            width: 24
            height: 24
            sourceSize: Qt.size(24, 24)
            opacity: row.selected ? 1 : 0
            source: "qrc:/assets/icons/circle_selected_green.svg"
        }
    }

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
}
