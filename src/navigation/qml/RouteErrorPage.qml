import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvalund

// The router's own page for a location that matches no route, or whose page cannot be built.
Rectangle {
    id: page

    required property string location
    required property string reason
    readonly property var texts: App.router.errorTexts()

    color: Theme.colorScheme.surface

    ColumnLayout {
        anchors.centerIn: parent
        spacing: 16

        Label {
            Layout.alignment: Qt.AlignHCenter
            text: page.texts.title
            color: Theme.colorScheme.onSurface
            font: Theme.textTheme.titleMedium
        }

        Label {
            Layout.alignment: Qt.AlignHCenter
            text: page.location
            color: Theme.colorScheme.onSurface
        }

        Button {
            Layout.alignment: Qt.AlignHCenter
            text: page.texts.home
            onClicked: App.router.go("/")
        }
    }
}
