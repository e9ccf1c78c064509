import QtQuick
import QtQuick.Controls
import Corvalund

// One entry of an AppMenu: an optional tinted icon, then the label in on-surface; a destructive
// entry (delete, leave) in the error colour. Hovered or keyboard-highlighted it takes a faint
// layer of its text colour, pressed a stronger one; a checkable entry shows a check mark.
MenuItem {
    id: item

    property string iconName: ""
    property bool destructive: false
    readonly property color textColor: item.destructive ? Theme.colorScheme.error : Theme.colorScheme.onSurface

    // As wide as its icon, text and check mark need: a menu is as wide as its widest entry.
    implicitWidth: Math.max(200, item.leftPadding + item.rightPadding + (item.iconName !== "" ? 20 + item.spacing : 0) + (item.checkable ? 20 + item.spacing : 0) + Math.ceil(metrics.advanceWidth))
    implicitHeight: 40
    leftPadding: 16
    rightPadding: 16
    spacing: 12
    font: Theme.textTheme.bodyMedium

    indicator: SvgIcon {
        x: item.width - item.rightPadding - width
        anchors.verticalCenter: parent.verticalCenter
        visible: item.checkable && item.checked
        name: item.checkable ? "check" : ""
        color: Theme.colorScheme.primary
        size: 20
    }

    arrow: null

    TextMetrics {
        id: metrics

        font: item.font
        text: item.text
    }

    contentItem: Row {
        spacing: item.spacing

        SvgIcon {
            anchors.verticalCenter: parent.verticalCenter
            visible: item.iconName !== ""
            name: item.iconName
            color: item.destructive ? Theme.colorScheme.error : Theme.iconColors.regular
            size: 20
        }

        Label {
            anchors.verticalCenter: parent.verticalCenter
            width: item.availableWidth - (item.iconName !== "" ? 20 + item.spacing : 0) - (item.checkable ? 20 + item.spacing : 0)
            text: item.text
            textFormat: Text.PlainText
            font: item.font
            color: item.textColor
            opacity: item.enabled ? 1 : 0.5
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }

    background: Rectangle {
        color: item.textColor
        opacity: item.down ? 0.12 : (item.highlighted || item.hovered ? 0.06 : 0)
    }

    HoverHandler {
        cursorShape: item.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
    }
}
