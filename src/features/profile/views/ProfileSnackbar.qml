import QtQuick
import QtQuick.Controls
import Corvalund

// A message at the bottom of the page for a short while: red for a failure, else on the primary
// colour.
Rectangle {
    id: snackbar

    property string text
    property bool isError: false

    function show(message, error) {
        snackbar.text = message;
        snackbar.isError = error;
        snackbar.visible = true;
        hide.restart();
    }

    visible: false
    anchors.bottom: parent.bottom
    anchors.horizontalCenter: parent.horizontalCenter
    anchors.bottomMargin: 16
    width: Math.min(parent.width - 32, label.implicitWidth + 32)
    height: label.implicitHeight + 24
    radius: 8
    color: isError ? Theme.colorScheme.error : Theme.colorScheme.primary

    Label {
        id: label

        anchors.centerIn: parent
        text: snackbar.text
        textFormat: Text.PlainText
        color: snackbar.isError ? Theme.colorScheme.onError : Theme.colorScheme.onPrimary
    }

    Timer {
        id: hide

        interval: 2000
        onTriggered: snackbar.visible = false
    }
}
