import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvalund

// A row of the personal information page: a leading glyph, the title above the value, and an
// optional trailing button.
RowLayout {
    id: tile

    required property string title
    required property string value
    property string glyph
    property alias leading: leadingSlot.data
    property string trailingText
    signal trailingClicked

    spacing: 12

    Item {
        id: leadingSlot

        implicitWidth: 24
        implicitHeight: 24

        Label {
            visible: tile.glyph !== ""
            anchors.centerIn: parent
            text: tile.glyph
            color: Theme.iconColors.regular
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 2

        Label {
            text: tile.title
            color: Theme.textColors.secondary
            font: Theme.textTheme.bodySmall
        }

        TextEdit {
            Layout.fillWidth: true
            text: tile.value
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            color: Theme.colorScheme.onSurface
            font: Theme.textTheme.bodyLarge
        }
    }

    Button {
        visible: tile.trailingText !== ""
        flat: true
        text: tile.trailingText
        onClicked: tile.trailingClicked()
    }
}
