import QtQuick
import QtQuick.Controls
import Corvalund
import Corvalund.MyActivity

// Branch 0: a transparent top bar with the menu button that opens the shell's drawer and the
// title; below it, the activity entries of the chat list.
AppPage {
    id: page

    // The shell that shows the page: its drawer opens from the menu button.
    required property ShellLifecycle shell

    Row {
        id: bar

        x: 8
        height: 56
        spacing: 8

        AppIconButton {
            objectName: "menuButton"
            anchors.verticalCenter: parent.verticalCenter
            iconName: "menu"
            iconSize: 32
            iconColor: Theme.colorScheme.primary
            onClicked: page.shell?.openDrawer()
        }

        Label {
            anchors.verticalCenter: parent.verticalCenter
            text: Texts.myActivity
            color: Theme.textColors.main
            font.family: Theme.textTheme.labelLarge.family
            font.weight: Theme.textTheme.labelLarge.weight
            font.pixelSize: 16
        }
    }

    MyActivityItems {
        objectName: "activityItems"
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
    }
}
