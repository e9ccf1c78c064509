import QtQuick
import Corvalund

// Stands in for a video of a message until its player view comes: a dark 16:9 box at the top
// left of the space it is given.
Item {
    id: media

    required property string href

    objectName: "authorizedMedia"
    implicitWidth: 320
    implicitHeight: 180

    Rectangle {
        width: Math.min(320, media.width)
        height: 180
        radius: 8
        color: Theme.black
    }
}
