import QtQuick
import Corvalund

// A link in a message as its row hands it on: a tap asks the launcher to open `link` and keeps
// the launcher's answer for that request ("opened" or "refused").
Rectangle {
    id: sample

    property url link
    property bool allowContactSchemes: true
    property int request: -1
    property string result: ""

    color: Theme.pageBackground

    MouseArea {
        objectName: "linkArea"
        anchors.fill: parent
        onClicked: {
            sample.result = "";
            sample.request = LinkLauncher.launch(sample, sample.link, sample.allowContactSchemes);
        }
    }

    Connections {
        function onFinished(request, opened) {
            if (request === sample.request)
                sample.result = opened ? "opened" : "refused";
        }

        target: LinkLauncher
    }
}
