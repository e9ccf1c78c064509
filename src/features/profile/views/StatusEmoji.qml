import QtQuick
import QtQuick.Controls
import Corvalund

// A status emoji of 20 px; the smile icon when there is none.
Item {
    id: status

    property string emoji

    objectName: "statusEmoji"
    implicitWidth: 20
    implicitHeight: 20

    Label {
        anchors.centerIn: parent
        visible: status.emoji !== ""
        text: status.emoji
        textFormat: Text.PlainText
        font.pixelSize: 20
    }

    SvgIcon {
        anchors.centerIn: parent
        visible: status.emoji === ""
        name: "smile"
        size: 20
    }
}
