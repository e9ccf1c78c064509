import QtQuick
import QtQuick.Controls
import Corvalund

// The snackbar host of a page: shows each error text the views or state holders raise in a
// red bar at the bottom for a few seconds.
Item {
    id: host

    readonly property alias text: label.text
    readonly property bool shown: bar.opacity > 0 && hideTimer.running

    function show(text) {
        label.text = text;
        hideTimer.restart();
    }

    anchors.fill: parent
    z: 100

    Connections {
        function onErrorSnackBarRequested(text) {
            host.show(text);
        }

        target: ViewHelpers
    }

    Timer {
        id: hideTimer

        interval: 4000
    }

    Rectangle {
        id: bar

        objectName: "errorSnackBarBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 12
        height: label.implicitHeight + 28
        radius: 4
        color: Theme.errorSnackBar
        visible: opacity > 0
        opacity: hideTimer.running ? 1 : 0

        Behavior on opacity  {
            NumberAnimation {
                duration: 150
            }
        }

        Label {
            id: label

            objectName: "errorSnackBarText"
            anchors.fill: parent
            anchors.margins: 14
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            color: Theme.white
            font: Theme.textTheme.bodyMedium
        }
    }
}
