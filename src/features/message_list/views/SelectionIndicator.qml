import QtQuick
import Corvalund

// The mark of a message in selection mode: a green ticked circle once selected, an empty ring
// otherwise; a change cross-fades the two, the one coming growing in and the one going
// shrinking away.
Item {
    id: indicator

    property bool isSelected: false

    component Swap: Item {
        id: swap

        property bool shown: false

        width: 20
        height: 20
        anchors.centerIn: parent
        opacity: swap.shown ? 1 : 0
        scale: swap.shown ? 1 : 0
        visible: swap.opacity > 0

        Behavior on opacity  {
            NumberAnimation {
                duration: 200
                easing.type: Easing.Bezier
                // Ease-out coming in, ease-in going away.
                easing.bezierCurve: swap.shown ? [0, 0, 0.58, 1, 1, 1] : [0.42, 0, 1, 1, 1, 1]
            }
        }

        Behavior on scale  {
            NumberAnimation {
                duration: 200
                easing.type: Easing.Bezier
                easing.bezierCurve: swap.shown ? [0, 0, 0.58, 1, 1, 1] : [0.42, 0, 1, 1, 1, 1]
            }
        }
    }

    objectName: "selectionIndicator"
    implicitWidth: 30
    implicitHeight: 30

    Swap {
        objectName: "selectionChecked"
        shown: indicator.isSelected

        SvgIcon {
            name: "circle_selected_green"
            tinted: false
            size: 20
        }
    }

    Swap {
        objectName: "selectionRing"
        shown: !indicator.isSelected

        Rectangle {
            anchors.fill: parent
            anchors.margins: 1
            radius: width / 2
            color: "transparent"
            border.width: 2
            border.color: Theme.colorScheme.outline
        }
    }
}
