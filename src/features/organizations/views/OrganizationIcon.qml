import QtQuick
import QtQuick.Controls
import Corvalund

// An organization's square icon with rounded corners: the picture at its address, stretched to
// fill. Without an address, or when the picture fails to load (a server that refuses it, say),
// the tile shows the organization's initial instead, or the product logo when it has no name.
Rectangle {
    id: icon

    required property string imageUrl
    required property string name
    // The picture is decoded at this many pixels a side.
    property int pictureSize: 48
    // No picture, and none on its way.
    readonly property bool fallbackShown: picture.status === Image.Null || picture.status === Image.Error
    // The first character of the name (a whole code point), in upper case.
    readonly property string initial: {
        const trimmed = icon.name.trim();
        return trimmed === "" ? "" : String.fromCodePoint(trimmed.codePointAt(0)).toUpperCase();
    }

    clip: true
    color: Theme.colorScheme.surfaceContainerHighest

    Image {
        id: picture

        objectName: "organizationIconPicture"
        anchors.fill: parent
        anchors.margins: icon.border.width
        visible: picture.status === Image.Ready
        source: icon.imageUrl
        sourceSize: Qt.size(icon.pictureSize, icon.pictureSize)
        fillMode: Image.Stretch
        asynchronous: true
    }

    Label {
        objectName: "organizationIconInitial"
        anchors.centerIn: parent
        visible: icon.fallbackShown && icon.initial !== ""
        text: icon.initial
        textFormat: Text.PlainText
        color: Theme.textColors.main
        font.family: Theme.fontFamily
        font.weight: Font.DemiBold
        font.pixelSize: Math.round(icon.height * 0.45)
    }

    Image {
        objectName: "organizationIconLogo"
        anchors.fill: parent
        anchors.margins: Math.round(icon.height * 0.2)
        visible: icon.fallbackShown && icon.initial === ""
        source: visible ? "qrc:/assets/images/velmora_logo.svg" : ""
        sourceSize: Qt.size(icon.pictureSize, icon.pictureSize)
        fillMode: Image.PreserveAspectFit
    }
}
