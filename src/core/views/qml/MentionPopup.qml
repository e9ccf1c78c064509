import QtQuick
import QtQuick.Controls
import Corvalund
import Corvalund.Messages

// The card of a mentioned user beside its chip, over everything else in the window: below the
// chip when the card fits there, else above it, with an arrow pointing at the chip. It fades
// and grows in and out.
Popup {
    id: popup

    // The chip, in the window overlay's coordinates.
    required property rect anchorRect
    required property double userId
    readonly property int arrowHeight: 8
    readonly property int fadeDuration: 150
    readonly property var placement: ViewHelpers.anchoredPopupPlacement(popup.anchorRect, Qt.size(popup.width, popup.implicitHeight), Qt.rect(0, 0, popup.parent ? popup.parent.width : 0, popup.parent ? popup.parent.height : 0), popup.arrowHeight, 8, Theme.menuRadius + popup.arrowHeight)
    readonly property bool above: popup.placement.above

    objectName: "userPopup"
    // Escape closes it, as a press outside does.
    focus: true
    parent: Overlay.overlay
    x: popup.placement.x
    y: popup.placement.y
    width: 200
    padding: 12
    transformOrigin: popup.above ? Popup.Bottom : Popup.Top

    enter: Transition {
        NumberAnimation {
            property: "opacity"
            from: 0
            to: 1
            duration: popup.fadeDuration
            easing.type: Easing.InOutQuad
        }
        NumberAnimation {
            property: "scale"
            from: 0.9
            to: 1
            duration: popup.fadeDuration
            easing.type: Easing.InOutQuad
        }
    }
    exit: Transition {
        NumberAnimation {
            property: "opacity"
            from: 1
            to: 0
            duration: popup.fadeDuration
            easing.type: Easing.InOutQuad
        }
        NumberAnimation {
            property: "scale"
            from: 1
            to: 0.9
            duration: popup.fadeDuration
            easing.type: Easing.InOutQuad
        }
    }

    background: Item {
        // A square turned on its corner, half of it out of the card.
        Rectangle {
            id: arrow

            objectName: "userPopupArrow"
            width: popup.arrowHeight * Math.SQRT2
            height: width
            x: popup.placement.arrowX - width / 2
            y: popup.above ? parent.height - height / 2 : -height / 2
            rotation: 45
            color: Theme.colorScheme.surface
            border.color: Theme.dividerColor
        }

        Rectangle {
            anchors.fill: parent
            radius: Theme.menuRadius
            color: Theme.colorScheme.surface
            border.color: Theme.dividerColor
        }

        // The card's edge is open where the arrow joins it.
        Rectangle {
            x: popup.placement.arrowX - width / 2
            y: popup.above ? parent.height - height : 0
            width: 2 * (popup.arrowHeight - 1.5)
            height: 1.5
            color: Theme.colorScheme.surface
        }
    }

    UserPopupProfile {
        width: popup.availableWidth
        userId: popup.userId
        onCloseRequested: popup.close()
    }
}
