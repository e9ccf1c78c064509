import QtQuick
import QtQuick.Controls
import Corvalund

// A slider of the theme: a 4-pixel rounded track in `trackColor`, filled up to the value in
// `fillColor`, with a round handle of that colour that grows while held; the click cursor
// while enabled.
Slider {
    id: control

    property color trackColor: Theme.progressTrackColor
    property color fillColor: Theme.colorScheme.primary

    padding: 6

    background: Item {
        x: control.leftPadding
        y: control.topPadding + (control.availableHeight - height) / 2
        implicitWidth: 160
        implicitHeight: 4
        width: control.availableWidth
        height: implicitHeight
        opacity: control.enabled ? 1 : 0.5

        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: control.trackColor
        }

        Rectangle {
            width: control.visualPosition * parent.width
            height: parent.height
            radius: height / 2
            color: control.fillColor
        }
    }

    handle: Rectangle {
        readonly property real size: control.pressed ? 16 : 12

        // Centred on the same point whatever its size.
        x: control.leftPadding + control.visualPosition * (control.availableWidth - implicitWidth) + (implicitWidth - width) / 2
        y: control.topPadding + (control.availableHeight - height) / 2
        implicitWidth: 16
        implicitHeight: 16
        width: size
        height: size
        radius: size / 2
        color: control.fillColor
        opacity: control.enabled ? 1 : 0.5
    }

    HoverHandler {
        cursorShape: control.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
    }
}
