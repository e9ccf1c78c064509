import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvalund
import Corvalund.ChatCreation
import Corvalund.Theme

// The frame of the creation dialogs: the themed dialog (modal over the whole window, centred)
// with the heading on top and right-aligned buttons (`buttons`) at the bottom. A click outside
// or Escape closes it. Each dialog has a state of its own (`dialogState`) that does its work
// and goes with it.
AppDialog {
    id: dialog

    property alias heading: dialog.title
    default property alias body: content.data
    readonly property CreationDialogState dialogState: App.creationDialog(dialog)
    readonly property real windowWidth: dialog.parent ? dialog.parent.width : 0
    readonly property real windowHeight: dialog.parent ? dialog.parent.height : 0
    // Tablets and smaller.
    readonly property bool narrow: ScreenSizes.currentSize(dialog.windowWidth) > ScreenSizeClasses.ScreenSize.lTablet

    Binding {
        target: dialog.dialogState
        property: "windowWidth"
        value: dialog.windowWidth
    }

    contentItem: ColumnLayout {
        id: content

        spacing: 12
    }
}
