import QtQuick
import Corvalund

// A pop-up layer over the whole window: a tap anywhere outside closes it. The child sits at
// the given edge offsets on a raised rounded surface, scaling and fading in over 160 ms from
// the given origin; closing runs the animation back and only then emits closed.
Item {
    id: overlay

    default property alias content: surface.data
    // Item's own left, right, top and bottom are its anchor lines: the offsets take other names.
    property var leftOffset: undefined
    property var rightOffset: undefined
    property var topOffset: undefined
    property var bottomOffset: undefined
    property int scaleOrigin: Item.TopLeft
    property real progress: 0
    readonly property bool closing: state === "closing"

    signal closed

    function close() {
        overlay.state = "closing";
    }

    anchors.fill: parent

    TapHandler {
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onTapped: overlay.close()
    }

    Rectangle {
        id: surface

        objectName: "overlaySurface"
        x: overlay.leftOffset !== undefined ? overlay.leftOffset : overlay.width - width - (overlay.rightOffset ?? 0)
        y: overlay.topOffset !== undefined ? overlay.topOffset : overlay.height - height - (overlay.bottomOffset ?? 0)
        width: childrenRect.width
        height: childrenRect.height
        radius: 8
        clip: true
        color: Theme.colorScheme.surface
        transformOrigin: overlay.scaleOrigin
        scale: overlay.progress
        opacity: overlay.progress

        // Taps on the child stay with the child.
        TapHandler {
            acceptedButtons: Qt.LeftButton | Qt.RightButton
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
                easing.type: Easing.OutCubic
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
        easing.type: Easing.OutCubic
    }
}
