import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvalund

// The top bar of the panel's detail views: the title and the close button.
RowLayout {
    id: bar

    required property string title

    signal closeRequested

    spacing: 8

    Label {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        text: bar.title
        elide: Text.ElideRight
        color: Theme.textColors.main
        font: Theme.textTheme.titleMedium
    }

    AppIconButton {
        objectName: "closeInfoPanel"
        Layout.rightMargin: 4
        iconName: "close"
        onClicked: bar.closeRequested()
    }
}
