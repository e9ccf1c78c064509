import QtQuick
import Corvalund

// A pop-up layer over the whole window: a tap, or a right-button press, anywhere outside closes
// it, and the pointer event still reaches what lies below. The child sits at the given edge
// offsets on a raised rounded surface. One 160 ms run of `progress` opens it: the scale follows
// it along an ease-out cubic curve from the given origin, the opacity along a plain ease-out
// curve; closing runs it back and only then emits closed.
Item {
    id: overlay

    default property alias content: surface.data
    // Item's own left, right, top and bottom are its anchor lines: the offsets take other names.
    property var leftOffset: undefined
    property var rightOffset: undefined
    property var topOffset: undefined
    property var bottomOffset: undefined
    property int scaleOrigin: Item.TopLeft
    // Time through the animation, 0 closed and 1 open; the curves are applied per property.
    property real progress: 0
    readonly property bool closing: state === "closing"

    signal closed

    function close() {
        overlay.state = "closing";
    }

    anchors.fill: parent

    function outside(point) {
        const local = box.mapFromItem(overlay, point.x, point.y);
        return !box.contains(local);
    }

    // Taps inside reach the child's own handlers as well: only those outside close it. The
    // child's tap handlers take the press for themselves (ReleaseWithinBounds), or a tap on an
    // entry would also reach whatever lies under the box.
    TapHandler {
        acceptedButtons: Qt.LeftButton
        onTapped: eventPoint => {
            if (overlay.outside(eventPoint.position))
                overlay.close();
        }
    }

    TapHandler {
        id: rightPress

        acceptedButtons: Qt.RightButton
        onPressedChanged: {
            if (rightPress.pressed && overlay.outside(rightPress.point.position))
                overlay.close();
        }
    }

    Item {
        id: box

        objectName: "overlayBox"
        x: overlay.leftOffset !== undefined ? overlay.leftOffset : overlay.width - width - (overlay.rightOffset ?? 0)
        y: overlay.topOffset !== undefined ? overlay.topOffset : overlay.height - height - (overlay.bottomOffset ?? 0)
        width: surface.width
        height: surface.height
        transformOrigin: overlay.scaleOrigin
        scale: ViewHelpers.easeOutCubic(overlay.progress)
        opacity: ViewHelpers.easeOut(overlay.progress)

        // Elevation 4: a soft umbra and a closer, darker penumbra under the surface.
        Rectangle {
            x: -1
            y: 3
            width: parent.width + 2
            height: parent.height + 2
            radius: 9
            color: Qt.rgba(0, 0, 0, 0.10)
        }

        Rectangle {
            y: 1
            width: parent.width
            height: parent.height + 1
            radius: 8
            color: Qt.rgba(0, 0, 0, 0.14)
        }

        Rectangle {
            id: surface

            objectName: "overlaySurface"
            width: childrenRect.width
            height: childrenRect.height
            radius: 8
            clip: true
            color: Theme.colorScheme.surface

        }
    }

    states: State {
        name: "closing"
    }

    transitions: Transition {
        to: "closing"

        SequentialAnimation {
            NumberAnimation {
                target: overlay
                property: "progress"
                to: 0
                duration: 160
            }

            ScriptAction {
                script: overlay.closed()
            }
        }
    }

    NumberAnimation on progress  {
        from: 0
        to: 1
        duration: 160
    }
}
