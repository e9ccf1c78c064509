import QtQuick
import Corvalund

// A person in a circle: the picture at the avatar address on light grey until it arrives, or,
// without an address, the icon on the given background.
Item {
    id: avatar

    property string avatarUrl: ""
    property real size: 40
    property color backgroundColor: Theme.cardColors.highlight
    property string icon: "person"
    readonly property string source: ViewHelpers.avatarSource(avatar.avatarUrl)

    implicitWidth: avatar.size
    implicitHeight: avatar.size

    Loader {
        anchors.fill: parent
        active: avatar.source !== ""
        sourceComponent: RoundImage {
            objectName: "avatarImage"
            source: avatar.source
            fillColor: Theme.placeholderGrey
        }
    }

    Rectangle {
        anchors.fill: parent
        visible: avatar.source === ""
        radius: width / 2
        color: avatar.backgroundColor

        SvgIcon {
            objectName: "avatarIcon"
            anchors.centerIn: parent
            name: avatar.icon
            size: avatar.size * 0.6
            color: Theme.textColors.main
        }
    }
}
