import QtQuick
import Corvalund

// A shipped icon (assets/icons/<name>.svg), contained in its box and tinted; an icon drawn in
// colours of its own keeps them when `tinted` is off.
Image {
    id: icon

    required property string name
    property color color: Theme.iconColors.regular
    property real size: 24
    property bool tinted: true

    width: icon.size
    height: icon.size
    sourceSize.width: icon.width
    sourceSize.height: icon.height
    fillMode: Image.PreserveAspectFit
    // No name, no image: an empty name is an icon slot left unused.
    source: icon.name === "" ? "" : (icon.tinted ? ViewHelpers.iconSource(icon.name, icon.color) : "image://icon/" + icon.name)
}
