import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// Shown when start-up fails: why, and a way to close the program. It relies on nothing that
// start-up makes (no theme, no texts), since any of it may be what failed.
ApplicationWindow {
    id: window

    required property string heading
    required property string reason
    required property string closeText

    width: 520
    height: 220
    visible: true
    title: "Corvalund"

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 12

        Label {
            Layout.fillWidth: true
            text: window.heading
            font.bold: true
        }

        Label {
            Layout.fillWidth: true
            Layout.fillHeight: true
            text: window.reason
            wrapMode: Text.Wrap
        }

        Button {
            Layout.alignment: Qt.AlignRight
            text: window.closeText
            onClicked: window.close()
        }
    }
}
