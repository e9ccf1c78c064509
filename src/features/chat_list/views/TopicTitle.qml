import QtQuick
import QtQuick.Controls
import Corvalund

// The topic line of a conversation's header: a short bar and the topic's name; no topic takes
// no space.
Item {
    id: title

    property string topicName

    objectName: "topicTitle"
    implicitWidth: title.topicName === "" ? 0 : line.implicitWidth
    implicitHeight: title.topicName === "" ? 0 : line.implicitHeight

    Row {
        id: line

        visible: title.topicName !== ""
        spacing: 6

        Rectangle {
            width: 3
            height: 14
            radius: 1.5
            color: Theme.topicTitleMark
            anchors.verticalCenter: parent.verticalCenter
        }

        Label {
            objectName: "topicTitleText"
            text: "# " + title.topicName
            textFormat: Text.PlainText
            font: Theme.textTheme.bodyMedium
            color: Theme.textColors.muted
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
