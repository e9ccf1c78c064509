import QtQuick
import QtQuick.Controls
import Corvalund

// A switch of the theme: a 44 x 24 track, on: primary with an on-primary knob, off: the
// highest surface container ringed in the secondary text colour with a smaller knob of that
// colour; the knob slides over 120 ms. The label in on-surface beside it.
Switch {
    id: control

    spacing: 12
    padding: 4
    font: Theme.textTheme.bodyMedium

    indicator: Rectangle {
        implicitWidth: 44
        implicitHeight: 24
        x: control.leftPadding
        y: control.topPadding + (control.availableHeight - height) / 2
        radius: height / 2
        color: control.checked ? Theme.colorScheme.primary : Theme.colorScheme.surfaceContainerHighest
        border.width: control.checked ? 0 : 2
        border.color: Theme.textColors.secondary
        opacity: control.enabled ? 1 : 0.5

        Rectangle {
            readonly property real size: control.checked || control.down ? 16 : 12

            x: control.checked ? parent.width - width - 4 : (parent.height - width) / 2
            anchors.verticalCenter: parent.verticalCenter
            width: size
            height: size
            radius: size / 2
            color: control.checked ? Theme.colorScheme.onPrimary : Theme.textColors.secondary

            Behavior on x  {
                NumberAnimation {
                    duration: 120
                    easing.type: Easing.OutCubic
                }
            }
        }
    }

    contentItem: Label {
        leftPadding: control.text !== "" ? control.indicator.width + control.spacing : control.indicator.width
        verticalAlignment: Text.AlignVCenter
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        color: Theme.colorScheme.onSurface
        opacity: control.enabled ? 1 : 0.5
        wrapMode: Text.Wrap
    }

    HoverHandler {
        cursorShape: control.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
    }
}
