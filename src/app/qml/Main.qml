import QtQuick
import QtQuick.Controls
import Corvalund

ApplicationWindow {
    id: window

    width: 1280
    height: 800
    minimumWidth: 360
    minimumHeight: 560
    visible: true
    title: "Corvalund"
    color: Theme.colorScheme.surface
    font.family: Theme.fontFamily
    // Tooltips (the controls' attached ones) in the theme's inverse colours.
    palette.toolTipBase: Theme.colorScheme.onSurface
    palette.toolTipText: Theme.colorScheme.surface

    Binding {
        target: App.router
        property: "windowWidth"
        value: window.width
    }

    RouteStack {
        anchors.fill: parent
        navigator: -1
        // The root navigator shows the shell; its pages are outside any.
        shell: null
    }

    FileDialogHost {
        requests: App.fileDialogs
    }
}
