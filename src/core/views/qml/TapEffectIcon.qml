import QtQuick

// A pressable child: smaller and fainter while pressed, a little larger while hovered. The
// whole area of the child reacts, also where it draws nothing.
Item {
    id: root

    default property alias content: holder.data
    property real insets: 0
    readonly property bool pressed: tap.pressed
    readonly property bool hovered: hover.hovered
    readonly property real targetScale: root.pressed ? 0.9 : (root.hovered ? 1.05 : 1.0)
    readonly property real targetOpacity: root.pressed ? 0.6 : (root.hovered ? 0.85 : 1.0)

    signal tapped
    signal tapDown(point position)

    implicitWidth: holder.childrenRect.width + 2 * root.insets
    implicitHeight: holder.childrenRect.height + 2 * root.insets

    Item {
        id: holder

        anchors.fill: parent
        anchors.margins: root.insets
        scale: root.targetScale
        opacity: root.targetOpacity

        Behavior on scale  {
            NumberAnimation {
                duration: 90
                easing.type: Easing.Bezier
                easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
            }
        }

        Behavior on opacity  {
            NumberAnimation {
                duration: 90
            }
        }
    }

    HoverHandler {
        id: hover

        cursorShape: Qt.PointingHandCursor
    }

    TapHandler {
        id: tap

        onPressedChanged: {
            if (tap.pressed)
                root.tapDown(tap.point.position);
        }
        onTapped: root.tapped()
    }
}
