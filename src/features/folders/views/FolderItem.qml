import QtQuick
import QtQuick.Controls
import Corvalund
import Corvalund.Theme

// One folder of the rail or the strip: its unread count, its icon (when given) and title, marked
// while selected (the strip underlines the selected tab), with a context menu on the secondary
// button and, on the strip, a long press. The system folder offers only "Order pinning".
Rectangle {
    id: item

    required property string title
    required property bool selected
    property string iconName: ""
    property color iconColor: Theme.iconColors.regular
    property color accent: Theme.colorScheme.primary
    property bool editable: true
    property bool vertical: true
    property int unreadCount: 0

    signal tapped
    signal editRequested
    signal orderPinningRequested
    signal deleteRequested

    implicitWidth: item.vertical ? 72 : label.implicitWidth + item.badgeSpace + 24
    implicitHeight: item.vertical ? (item.iconName !== "" ? 60 : 40) + item.badgeSpace : 32
    // The rail puts the badge above the icon, the strip after the title.
    readonly property real badgeSpace: badge.visible ? (item.vertical ? badge.height : badge.width) + 4 : 0
    // The folder's colour as its title's: a shade of it that reads on the tint behind it.
    readonly property color accentText: Theme.readableOn(item.accent, Qt.tint(Theme.pageBackground, item.color))
    radius: 8
    color: item.selected ? Qt.rgba(item.accent.r, item.accent.g, item.accent.b, 0.14) : (hover.hovered ? Qt.rgba(item.accent.r, item.accent.g, item.accent.b, 0.06) : "transparent")

    AppToolTip {
        text: item.title
        visible: item.vertical && hover.hovered
        delay: 500
    }

    UnreadBadge {
        id: badge

        objectName: "folderBadge"
        x: item.vertical ? (item.width - width) / 2 : column.x + column.width + 4
        y: item.vertical ? column.y - height - 4 : (item.height - height) / 2
        count: item.unreadCount
    }

    Column {
        id: column

        anchors.centerIn: parent
        anchors.horizontalCenterOffset: item.vertical ? 0 : -item.badgeSpace / 2
        anchors.verticalCenterOffset: item.vertical ? item.badgeSpace / 2 : 0
        spacing: 2

        SvgIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: item.iconName !== ""
            name: item.iconName !== "" ? item.iconName : "folder"
            color: item.iconColor
            size: 24
        }

        // The rail's title takes the folder's colour while selected or pointed at; the strip's
        // is in the main text colour while selected.
        Label {
            id: label

            objectName: "folderTitle"
            anchors.horizontalCenter: parent.horizontalCenter
            width: item.vertical ? Math.min(implicitWidth, item.width - 8) : implicitWidth
            text: item.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignHCenter
            color: item.vertical ? (item.selected || hover.hovered ? item.accentText : Theme.textColors.secondary) : (item.selected ? Theme.textColors.main : Theme.textColors.secondary)
            font: item.vertical ? Theme.textTheme.labelMedium : Theme.textTheme.labelLarge
        }
    }

    Rectangle {
        objectName: "selectedUnderline"
        visible: !item.vertical && item.selected
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        height: 2
        radius: 1
        color: item.accent
    }

    HoverHandler {
        id: hover

        cursorShape: Qt.PointingHandCursor
    }

    TapHandler {
        id: primary

        // The release that ends a long press which opened the menu is no tap.
        property bool menuByLongPress: false

        onPressedChanged: {
            if (primary.pressed)
                primary.menuByLongPress = false;
        }
        onTapped: {
            if (!primary.menuByLongPress)
                item.tapped();
        }
        onLongPressed: {
            if (item.vertical)
                return;
            primary.menuByLongPress = true;
            menu.popup(item, primary.point.position);
        }
    }

    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: eventPoint => menu.popup(item, eventPoint.position)
    }

    AppMenu {
        id: menu

        objectName: "folderMenu"

        AppMenuItem {
            objectName: "editFolderAction"
            visible: item.editable
            height: visible ? implicitHeight : 0
            iconName: "edit_icon"
            text: Texts.folders.editFolder
            onTriggered: item.editRequested()
        }

        AppMenuItem {
            objectName: "orderPinningAction"
            iconName: "pinned"
            text: Texts.folders.orderPinning
            onTriggered: item.orderPinningRequested()
        }

        AppMenuItem {
            objectName: "deleteFolderAction"
            visible: item.editable
            height: visible ? implicitHeight : 0
            iconName: "delete_icon"
            destructive: true
            text: Texts.folders.delete
            onTriggered: item.deleteRequested()
        }
    }
}
