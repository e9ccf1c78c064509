pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Corvalund

// A row of equal segments of which one is chosen, in the theme's segmented-button look:
// unchosen segments surface with on-surface text, the chosen one primary with on-primary text,
// a divider-coloured ring around the whole with the segmented radius. `model` holds the
// segments' texts; a tap on an unchosen segment makes it current and reports `activated`.
Control {
    id: control

    property var model: []
    property int currentIndex: 0
    readonly property var look: Theme.segmentedButton
    readonly property int count: control.model ? control.model.length : 0

    // A segment chosen by the user (not a change of currentIndex from outside).
    signal activated(int index)

    function widestText() {
        let widest = 0;
        for (let i = 0; i < control.count; ++i)
            widest = Math.max(widest, metrics.advanceWidth(control.model[i]));
        return Math.ceil(widest);
    }

    font: Theme.textTheme.labelLarge
    // Every segment as wide as the widest text needs.
    implicitWidth: control.count * (control.widestText() + 32)
    implicitHeight: 40

    FontMetrics {
        id: metrics

        font: control.font
    }

    background: Rectangle {
        radius: control.look.radius
        color: control.look.background
        border.color: Theme.dividerColor
    }

    contentItem: Row {
        Repeater {
            model: control.model

            delegate: AbstractButton {
                id: segment

                required property int index
                required property string modelData
                readonly property bool chosen: segment.index === control.currentIndex
                readonly property bool first: segment.index === 0
                readonly property bool last: segment.index === control.count - 1

                objectName: "segment_" + segment.index
                width: control.availableWidth / Math.max(1, control.count)
                height: control.availableHeight
                font: control.font
                text: segment.modelData
                onClicked: {
                    if (segment.chosen)
                        return;
                    control.currentIndex = segment.index;
                    control.activated(segment.index);
                }

                background: Item {
                    // The chosen segment's fill, rounded only on the control's outer ends.
                    Rectangle {
                        anchors.fill: parent
                        radius: control.look.radius
                        color: segment.chosen ? control.look.selectedBackground : control.look.foreground
                        opacity: segment.chosen ? 1 : (segment.down ? 0.12 : (segment.hovered ? 0.06 : 0))

                        Rectangle {
                            visible: !segment.first
                            anchors.left: parent.left
                            width: parent.radius
                            height: parent.height
                            color: parent.color
                        }

                        Rectangle {
                            visible: !segment.last
                            anchors.right: parent.right
                            width: parent.radius
                            height: parent.height
                            color: parent.color
                        }
                    }

                    Rectangle {
                        visible: !segment.first
                        width: 1
                        height: parent.height
                        color: Theme.dividerColor
                    }
                }

                contentItem: Label {
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    text: segment.text
                    textFormat: Text.PlainText
                    font: segment.font
                    elide: Text.ElideRight
                    color: segment.chosen ? control.look.selectedForeground : control.look.foreground
                    opacity: control.enabled ? 1 : 0.5
                }

                HoverHandler {
                    cursorShape: control.enabled && !segment.chosen ? Qt.PointingHandCursor : Qt.ArrowCursor
                }
            }
        }
    }
}
