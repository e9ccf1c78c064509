import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvalund
import Corvalund.ChatCreation
import Corvalund.Theme

// The frame of the creation dialogs: modal over the whole window, centred, the theme's surface
// and radius, the heading on top and right-aligned buttons (`buttons`) at the bottom. A click
// outside or Escape closes it. Each dialog has a state of its own (`dialogState`) that does its
// work and goes with it.
Dialog {
    id: dialog

    property string heading: ""
    default property alias body: content.data
    property alias buttons: buttonRow.data
    readonly property CreationDialogState dialogState: App.creationDialog(dialog)
    readonly property real windowWidth: dialog.parent ? dialog.parent.width : 0
    readonly property real windowHeight: dialog.parent ? dialog.parent.height : 0
    // Tablets and smaller.
    readonly property bool narrow: ScreenSizes.currentSize(dialog.windowWidth) > ScreenSizeClasses.ScreenSize.lTablet

    anchors.centerIn: parent
    modal: true
    padding: 20
    topPadding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    Binding {
        target: dialog.dialogState
        property: "windowWidth"
        value: dialog.windowWidth
    }

    background: Rectangle {
        radius: Theme.dialogRadius
        color: Theme.colorScheme.surface
    }

    header: Label {
        objectName: "dialogHeading"
        padding: 20
        text: dialog.heading
        elide: Text.ElideRight
        color: Theme.textColors.main
        font: Theme.textTheme.titleLarge
    }

    contentItem: ColumnLayout {
        id: content

        spacing: 12
    }

    footer: Item {
        implicitHeight: buttonRow.implicitHeight + 32

        Row {
            id: buttonRow

            anchors.right: parent.right
            anchors.rightMargin: 20
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
        }
    }
}
