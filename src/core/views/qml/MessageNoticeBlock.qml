import QtQuick
import Corvalund

// Said under a body that is not shown in full: it was too large or too deeply nested to show.
Text {
    id: notice

    // As wide as the words on one line, whatever width it is given: a short body keeps a
    // narrow bubble.
    readonly property real naturalWidth: Math.ceil(metrics.advanceWidth)

    objectName: "messageNoticeBlock"
    text: Texts.messageTooLarge
    textFormat: Text.PlainText
    wrapMode: Text.Wrap
    font.family: Theme.textTheme.bodyMedium.family
    font.pixelSize: Theme.textTheme.bodyMedium.pixelSize
    font.italic: true
    color: Theme.colorScheme.onSurfaceVariant

    TextMetrics {
        id: metrics

        font: notice.font
        text: notice.text
    }
}
