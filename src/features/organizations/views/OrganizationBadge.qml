import QtQuick
import QtQuick.Controls
import Corvalund
import Corvalund.Theme

// The unread badge on an organization's icon; hidden while its text is empty (no unread).
Rectangle {
    id: badge

    property string text

    visible: badge.text !== ""
    height: 18
    width: Math.max(height, label.implicitWidth + 8)
    radius: height / 2
    color: Theme.badge.background

    Label {
        id: label

        anchors.centerIn: parent
        text: badge.text
        textFormat: Text.PlainText
        color: Theme.badge.textColor
        font.pixelSize: Theme.badge.textSize
    }
}
