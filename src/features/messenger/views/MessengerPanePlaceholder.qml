import QtQuick
import QtQuick.Controls
import Corvalund

// What the right-hand pane shows for a section whose screen is still in the works.
Rectangle {
    id: pane

    property string heading: ""

    objectName: "panePlaceholder"
    radius: 12
    color: Theme.colorScheme.surface

    Column {
        anchors.centerIn: parent
        spacing: 8

        Label {
            objectName: "paneScreenName"
            anchors.horizontalCenter: parent.horizontalCenter
            text: Texts.inDevelopment.title
            color: Theme.textColors.muted
            font: Theme.textTheme.titleMedium
        }

        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: pane.heading !== ""
            text: pane.heading
            color: Theme.textColors.main
            font: Theme.textTheme.titleLarge
        }
    }
}
