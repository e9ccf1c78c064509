import QtQuick
import Corvalund
import Corvalund.ChatList

// The start of a message's first line, in small secondary text, clipped to its box: 18 high,
// 200 wide on wide windows and 240 on narrow ones. Mentions show the name bold in the primary
// colour, emoji inline, images as "Image". When linksOpen, a tapped link goes out through the
// launcher, as a link of a message does: asking first where it leads away.
Item {
    id: preview

    required property string html
    property double messageId: 0
    property bool linksOpen: false
    property bool wide: true

    implicitWidth: preview.wide ? 200 : 240
    implicitHeight: 20
    clip: true

    Text {
        id: line

        objectName: "messagePreviewText"
        y: 1
        width: preview.width
        height: 18
        textFormat: Text.StyledText
        elide: Text.ElideRight
        maximumLineCount: 1
        verticalAlignment: Text.AlignVCenter
        text: MessagePreviews.styledText(preview.messageId, preview.html, Theme.primaryText, Texts.chatItem.image)
        color: Theme.textColors.secondary
        linkColor: Theme.primaryText
        font: Theme.textTheme.bodySmall
        onLinkActivated: link => {
            if (preview.linksOpen)
                LinkLauncher.launch(line, LinkLauncher.resolve(link));
        }

        HoverHandler {
            enabled: preview.linksOpen && line.hoveredLink !== ""
            cursorShape: Qt.PointingHandCursor
        }
    }
}
