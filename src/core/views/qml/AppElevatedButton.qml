import QtQuick
import QtQuick.Controls
import Corvalund

// The filled button of the theme: primary fill, on-primary text, radius 8. While pending it
// cannot be pressed and shows a 20 x 20 white spinner in place of its text.
Button {
    id: button

    property bool pending: false
    // A button in another colour (the error colour of a deletion, say) sets its fill and text.
    property color fillColor: button.look.background
    property color textColor: button.look.foreground
    readonly property var look: Theme.elevatedButton

    enabled: !button.pending
    leftPadding: 16
    rightPadding: 16
    topPadding: 10
    bottomPadding: 10
    font: Theme.textTheme.labelLarge

    background: Rectangle {
        radius: button.look.radius
        color: button.fillColor
        opacity: button.enabled || button.pending ? 1 : 0.5
    }

    contentItem: Item {
        implicitWidth: button.pending ? 20 : text.implicitWidth
        implicitHeight: Math.max(20, text.implicitHeight)

        Label {
            id: text

            anchors.centerIn: parent
            visible: !button.pending
            text: button.text
            textFormat: Text.PlainText
            font: button.font
            color: button.textColor
        }

        BusyIndicator {
            objectName: "pendingIndicator"
            anchors.centerIn: parent
            width: 20
            height: 20
            padding: 0
            visible: button.pending
            running: button.pending
            palette.dark: Theme.white
        }
    }

    HoverHandler {
        cursorShape: button.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
    }
}
