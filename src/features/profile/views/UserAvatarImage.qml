import QtQuick
import QtQuick.Controls
import Corvalund

// A round avatar; a person glyph while there is no address or the image does not load.
Rectangle {
    id: avatar

    property string source
    property int size: 40

    width: size
    height: size
    radius: size / 2
    clip: true
    color: Theme.colorScheme.primaryContainer

    Label {
        anchors.centerIn: parent
        visible: image.status !== Image.Ready
        text: "\u{1F464}"
        color: Theme.colorScheme.onPrimaryContainer
        font.pixelSize: avatar.size / 2
    }

    Image {
        id: image

        anchors.fill: parent
        source: avatar.source
        sourceSize: Qt.size(avatar.size, avatar.size)
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
    }
}
