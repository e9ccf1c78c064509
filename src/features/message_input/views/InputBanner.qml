import QtQuick
import QtQuick.Controls
import Corvalund

// In place of the composer in a channel without a chosen topic: where to send is not known.
Rectangle {
    objectName: "inputBanner"
    implicitHeight: 60
    color: "transparent"

    Rectangle {
        width: parent.width
        height: 1
        color: Qt.alpha(Theme.colorScheme.outline, 0.1)
    }

    Label {
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 24)
        text: Texts.input.selectTopic
        color: Theme.colorScheme.onSurface
        font.pixelSize: 16
        elide: Text.ElideRight
    }
}
