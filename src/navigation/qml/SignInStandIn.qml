import QtQuick
import QtQuick.Controls
import Corvalund

// Provisional: stands where the sign-in view goes while signed out, until the sign-in
// feature brings it.
AppPage {
    Column {
        anchors.centerIn: parent
        spacing: 24

        VelmoraLogo {
            anchors.horizontalCenter: parent.horizontalCenter
        }

        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: Texts.login
            color: Theme.textColors.main
            font: Theme.textTheme.titleMedium
        }
    }
}
