import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvalund

// A failure's message on a faint error tint, after an error icon; hidden without a message.
Rectangle {
    id: box

    property string text

    visible: box.text !== ""
    implicitHeight: row.implicitHeight + 20
    radius: 8
    color: Qt.rgba(Theme.colorScheme.error.r, Theme.colorScheme.error.g, Theme.colorScheme.error.b, 0.08)
    border.color: Qt.rgba(Theme.colorScheme.error.r, Theme.colorScheme.error.g, Theme.colorScheme.error.b, 0.3)

    RowLayout {
        id: row

        anchors.fill: parent
        anchors.margins: 10
        spacing: 8

        SvgIcon {
            Layout.alignment: Qt.AlignTop
            name: "error"
            color: Theme.colorScheme.error
            size: 20
        }

        Label {
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            text: box.text
            textFormat: Text.PlainText
            color: Theme.colorScheme.error
        }
    }
}
