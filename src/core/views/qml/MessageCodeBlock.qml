import QtQuick
import Corvalund

// A code block of a message: its highlighted text in the fixed-pitch font on a tinted box,
// selectable like the message's other text. Long lines wrap wherever they reach the edge.
Rectangle {
    id: code

    required property string html
    required property MessageHtml host
    property MessageSpoiler spoiler: null

    objectName: "messageCodeBlock"
    implicitWidth: text.implicitWidth + 24
    implicitHeight: text.implicitHeight + 16
    radius: 8
    color: Theme.colorScheme.surfaceContainerHighest

    MessageTextBlock {
        id: text

        objectName: "messageCodeText"
        x: 12
        y: 8
        width: code.width - 24
        // Spaces and line breaks of the code as they are written.
        html: "<div style=\"white-space: pre-wrap\">" + code.html + "</div>"
        host: code.host
        spoiler: code.spoiler
        wrapMode: TextEdit.WrapAnywhere
        font: Theme.codeFont
        color: Theme.colorScheme.onSurface
    }
}
