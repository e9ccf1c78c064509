import QtQuick
import QtQuick.Controls
import Corvalund

// A status emoji of 20 px; the smile glyph when there is none.
Label {
    property string emoji

    objectName: "statusEmoji"
    text: emoji !== "" ? emoji : "\u{263A}"
    color: Theme.iconColors.regular
    font.pixelSize: 20
}
