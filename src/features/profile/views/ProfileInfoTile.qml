import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvalund

// A row of the personal information page: a leading icon, the title above the value, and an
// optional trailing icon button.
RowLayout {
    id: tile

    required property string title
    required property string value
    property string icon
    property alias leading: leadingSlot.data
    property string trailingIcon
    signal trailingClicked

    spacing: 12

    Item {
        id: leadingSlot

        implicitWidth: 24
        implicitHeight: 24

        SvgIcon {
            visible: tile.icon !== ""
            anchors.centerIn: parent
            name: tile.icon
            size: 22
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 2

        Label {
            text: tile.title
            textFormat: Text.PlainText
            color: Theme.textColors.secondary
            font: Theme.textTheme.bodySmall
        }

        TextEdit {
            Layout.fillWidth: true
            text: tile.value
            textFormat: TextEdit.PlainText
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            color: Theme.colorScheme.onSurface
            font: Theme.textTheme.bodyLarge
        }
    }

    AppIconButton {
        objectName: "trailingButton"
        visible: tile.trailingIcon !== ""
        iconName: tile.trailingIcon
        iconSize: 20
        onClicked: tile.trailingClicked()
    }
}
