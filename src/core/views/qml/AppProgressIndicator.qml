import QtQuick
import QtQuick.Controls
import Corvalund

// A circular progress indicator in the primary colour, centred in the space it gets; `size`
// makes it that wide and high (a small one beside a title or in a row), else it takes the
// control's own size. It turns while shown.
Item {
    id: indicator

    property real size: 0

    implicitWidth: indicator.size > 0 ? indicator.size : spinner.implicitWidth
    implicitHeight: indicator.size > 0 ? indicator.size : spinner.implicitHeight

    BusyIndicator {
        id: spinner

        objectName: "appProgressIndicator"
        anchors.centerIn: parent
        width: indicator.size > 0 ? indicator.size : implicitWidth
        height: indicator.size > 0 ? indicator.size : implicitHeight
        padding: indicator.size > 0 ? 0 : 6
        running: indicator.visible
        palette.dark: Theme.colorScheme.primary
    }
}
