import QtQuick
import Corvalund

// An emoji from its code, drawn in the colour emoji font at 29/34 of the size.
Text {
    id: emoji

    required property string code
    property real size: 24

    text: ViewHelpers.emojiText(emoji.code)
    textFormat: Text.PlainText
    font.family: "Noto Color Emoji"
    font.pixelSize: Math.max(1, emoji.size * 29 / 34)
    lineHeight: emoji.size
    lineHeightMode: Text.FixedHeight
    verticalAlignment: Text.AlignVCenter
}
