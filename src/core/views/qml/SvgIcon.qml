import QtQuick
import Corvalund

// A shipped icon (assets/icons/<name>.svg), contained in its box and tinted.
Image {
    id: icon

    required property string name
    property color color: Theme.iconColors.regular
    property real size: 24

    width: icon.size
    height: icon.size
    sourceSize.width: icon.width
    sourceSize.height: icon.height
    fillMode: Image.PreserveAspectFit
    // No name, no image: an empty name is an icon slot left unused.
    source: icon.name !== "" ? ViewHelpers.iconSource(icon.name, icon.color) : ""
}
