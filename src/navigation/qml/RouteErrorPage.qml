import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvalund

// The router's own page for a location that matches no route, or whose page cannot be built.
Rectangle {
    id: page

    required property string location
    required property string reason

    color: Theme.pageBackground

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(420, page.width - 32)
        spacing: 12

        SvgIcon {
            Layout.alignment: Qt.AlignHCenter
            name: "error"
            size: 48
            color: Theme.iconColors.secondary
        }

        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: Texts.routeError.title
            color: Theme.colorScheme.onSurface
            font: Theme.textTheme.titleLarge
        }

        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: Texts.routeError.hint
            color: Theme.textColors.secondary
            font: Theme.textTheme.bodyMedium
        }

        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WrapAnywhere
            text: page.location
            textFormat: Text.PlainText
            color: Theme.textColors.secondary
            font: Theme.textTheme.bodySmall
        }

        AppElevatedButton {
            objectName: "routeErrorHome"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 8
            text: Texts.routeError.home
            onClicked: App.router.go("/")
        }
    }
}
