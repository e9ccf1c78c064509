import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvalund

// The top bar of the information views: the title with, on the panel, the close button, or on
// a page, the way back.
RowLayout {
    id: bar

    required property string title
    property bool asPage: false

    signal closeRequested

    spacing: 8

    AppIconButton {
        objectName: "infoPageBack"
        Layout.leftMargin: 4
        visible: bar.asPage
        iconName: "arrow_back"
        onClicked: App.router.pop()
    }

    Label {
        Layout.fillWidth: true
        Layout.leftMargin: bar.asPage ? 0 : 16
        text: bar.title
        textFormat: Text.PlainText
        elide: Text.ElideRight
        color: Theme.textColors.main
        font: Theme.textTheme.titleMedium
    }

    AppIconButton {
        objectName: "closeInfoPanel"
        Layout.rightMargin: 4
        visible: !bar.asPage
        iconName: "close"
        onClicked: bar.closeRequested()
    }
}
