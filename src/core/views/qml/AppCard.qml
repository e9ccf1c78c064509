import QtQuick
import Corvalund

// A card: the card background colour, radius 12, its content inside 16 of padding.
Rectangle {
    default property alias content: holder.data

    implicitWidth: holder.childrenRect.width + 32
    implicitHeight: holder.childrenRect.height + 32
    radius: 12
    color: Theme.cardColors.background

    Item {
        id: holder

        anchors.fill: parent
        anchors.margins: 16
    }
}
