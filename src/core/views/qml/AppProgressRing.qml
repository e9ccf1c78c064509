import QtQuick
import Corvalund

// A circular progress of a known share (value 0..1) in the primary colour over the theme's
// track; a negative value is progress of unknown extent, shown turning.
Item {
    id: ring

    property real value: 0
    property real size: 32
    property real strokeWidth: 3

    implicitWidth: ring.size
    implicitHeight: ring.size

    ProgressRing {
        anchors.fill: parent
        visible: ring.value >= 0
        value: Math.max(0, ring.value)
        strokeWidth: ring.strokeWidth
        color: Theme.colorScheme.primary
        trackColor: Theme.progressTrackColor
    }

    AppProgressIndicator {
        anchors.fill: parent
        size: ring.size
        visible: ring.value < 0
    }
}
