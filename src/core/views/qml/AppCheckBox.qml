import QtQuick
import QtQuick.Controls
import Corvalund

// A check box of the theme: an 18 x 18 box with radius 4, ringed in the secondary text colour
// while unchecked, filled with primary and marked in on-primary while checked (a dash while
// partly checked); the label in on-surface beside it. Hovered, a faint primary halo.
CheckBox {
    id: box

    spacing: 12
    padding: 4
    font: Theme.textTheme.bodyMedium

    indicator: Item {
        implicitWidth: 18
        implicitHeight: 18
        x: box.leftPadding
        y: box.topPadding + (box.availableHeight - height) / 2

        Rectangle {
            anchors.centerIn: parent
            width: 36
            height: 36
            radius: 18
            color: Theme.colorScheme.primary
            opacity: box.down ? 0.16 : (box.hovered || box.visualFocus ? 0.08 : 0)
        }

        Rectangle {
            anchors.fill: parent
            radius: 4
            color: box.checkState !== Qt.Unchecked ? Theme.colorScheme.primary : "transparent"
            border.width: box.checkState !== Qt.Unchecked ? 0 : 2
            border.color: Theme.textColors.secondary
            opacity: box.enabled ? 1 : 0.5

            SvgIcon {
                anchors.centerIn: parent
                visible: box.checkState !== Qt.Unchecked
                name: box.checkState === Qt.PartiallyChecked ? "remove" : "check"
                color: Theme.colorScheme.onPrimary
                size: 16
            }
        }
    }

    contentItem: Label {
        leftPadding: box.text !== "" ? box.indicator.width + box.spacing : box.indicator.width
        verticalAlignment: Text.AlignVCenter
        text: box.text
        textFormat: Text.PlainText
        font: box.font
        color: Theme.colorScheme.onSurface
        opacity: box.enabled ? 1 : 0.5
        wrapMode: Text.Wrap
    }

    HoverHandler {
        cursorShape: box.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
    }
}
