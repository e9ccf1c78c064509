import QtQuick
import QtQuick.Controls
import Corvalund

// A circular progress indicator, centred in the space it gets.
Item {
    BusyIndicator {
        objectName: "appProgressIndicator"
        anchors.centerIn: parent
        running: parent.visible
        palette.dark: Theme.colorScheme.primary
    }
}
