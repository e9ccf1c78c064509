import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvalund

// A dialog of the theme: modal over the whole window, centred, the surface colour with the
// dialog radius, the app font; the window behind dimmed with the theme's scrim. The title (when
// set) sits on top in the title style; the buttons (`buttons`, AppTextButton and
// AppElevatedButton) in a right-aligned row at the bottom. A click outside or Escape closes it.
// Controls placed inside inherit a palette made of the theme's colours.
Dialog {
    id: dialog

    // The footer's buttons, left to right in the order given, centred on one line.
    property alias buttons: buttonRow.data

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    padding: 20
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    font: Theme.textTheme.bodyMedium

    palette.window: Theme.colorScheme.surface
    palette.windowText: Theme.colorScheme.onSurface
    palette.base: Theme.inputDecoration.fillColor
    palette.text: Theme.colorScheme.onSurface
    palette.button: Theme.colorScheme.surface
    palette.buttonText: Theme.colorScheme.onSurface
    palette.highlight: Theme.colorScheme.primary
    palette.highlightedText: Theme.colorScheme.onPrimary
    palette.placeholderText: Theme.inputDecoration.hintColor

    background: Rectangle {
        radius: Theme.dialogRadius
        color: Theme.colorScheme.surface
    }

    header: Label {
        objectName: "dialogTitle"
        visible: dialog.title !== ""
        leftPadding: 20
        rightPadding: 20
        topPadding: 20
        text: dialog.title
        textFormat: Text.PlainText
        elide: Text.ElideRight
        color: Theme.colorScheme.onSurface
        font: Theme.textTheme.titleLarge
    }

    footer: Item {
        visible: buttonRow.children.length > 0
        implicitHeight: buttonRow.implicitHeight + 32

        RowLayout {
            id: buttonRow

            anchors.right: parent.right
            anchors.rightMargin: 20
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
        }
    }

    Overlay.modal: Rectangle {
        color: Theme.scrim
    }
}
