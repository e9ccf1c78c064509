import QtQuick
import QtQuick.Controls
import Corvalund

// One folder of the rail or the strip: its icon (when given) and title, marked while selected,
// with a context menu on the secondary button. The system folder offers only "Order pinning".
Rectangle {
    id: item

    required property string title
    required property bool selected
    property string iconName: ""
    property color iconColor: Theme.iconColors.regular
    property color accent: Theme.colorScheme.primary
    property bool editable: true
    property bool vertical: true

    signal tapped
    signal editRequested
    signal orderPinningRequested
    signal deleteRequested

    implicitWidth: item.vertical ? 72 : label.implicitWidth + 24
    implicitHeight: item.vertical ? (item.iconName !== "" ? 60 : 40) : 32
    radius: 8
    color: item.selected ? Qt.rgba(item.accent.r, item.accent.g, item.accent.b, 0.14) : (hover.hovered ? Qt.rgba(item.accent.r, item.accent.g, item.accent.b, 0.06) : "transparent")

    Column {
        anchors.centerIn: parent
        spacing: 2

        SvgIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: item.iconName !== ""
            name: item.iconName !== "" ? item.iconName : "folder"
            color: item.iconColor
            size: 24
        }

        Label {
            id: label

            anchors.horizontalCenter: parent.horizontalCenter
            width: item.vertical ? Math.min(implicitWidth, item.width - 8) : implicitWidth
            text: item.title
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignHCenter
            color: item.selected ? item.accent : Theme.textColors.main
            font: Theme.textTheme.labelMedium
        }
    }

    HoverHandler {
        id: hover

        cursorShape: Qt.PointingHandCursor
    }

    TapHandler {
        onTapped: item.tapped()
    }

    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: eventPoint => menu.popup(item, eventPoint.position)
    }

    Menu {
        id: menu

        objectName: "folderMenu"
        width: 220
        // In the theme's colours and font, as the chat rows' menu.
        font: Theme.textTheme.bodyMedium
        palette.window: Theme.colorScheme.surface
        palette.windowText: Theme.textColors.main
        palette.dark: Theme.dividerColor
        palette.light: Theme.cardColors.highlight
        palette.midlight: Theme.cardColors.highlight

        MenuItem {
            objectName: "editFolderAction"
            visible: item.editable
            height: visible ? implicitHeight : 0
            text: Texts.folders.editFolder
            onTriggered: item.editRequested()
        }

        MenuItem {
            objectName: "orderPinningAction"
            text: Texts.folders.orderPinning
            onTriggered: item.orderPinningRequested()
        }

        MenuItem {
            objectName: "deleteFolderAction"
            visible: item.editable
            height: visible ? implicitHeight : 0
            text: Texts.folders.delete
            palette.windowText: Theme.colorScheme.error
            onTriggered: item.deleteRequested()
        }
    }
}
