import QtQuick
import Corvalund
import Corvalund.DownloadFiles

// A spoiler of a message: its header line, always shown, over the hidden blocks, which a tap
// on the spoiler shows and hides. The hidden blocks are made when it is first opened, so a
// spoiler never opened loads none of its pictures.
Column {
    id: spoiler

    required property string header
    required property var blocks
    required property MessageHtml host
    required property DownloadFilesCubit downloads
    required property bool soft

    objectName: "messageSpoilerBlock"
    // The widest of its header and its blocks (a column's own implicit width is fixed).
    readonly property real naturalWidth: Math.max(spoilerHeader.implicitWidth, revealable.implicitWidth, content.item ? content.item.naturalWidth : 0)
    spacing: 2

    Text {
        id: spoilerHeader

        objectName: "messageSpoilerHeader"
        width: spoiler.width
        text: Texts.spoilerHeader(spoiler.header)
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Theme.textTheme.labelMedium
        color: spoiler.soft ? Qt.rgba(Theme.colorScheme.onSurface.r, Theme.colorScheme.onSurface.g, Theme.colorScheme.onSurface.b, 0.88) : Theme.textTheme.bodyColor
    }

    MessageSpoiler {
        id: revealable

        width: spoiler.width

        // What was selected moves or hides with the fold: the selection goes.
        onRevealedChanged: {
            spoiler.host.clearSelection();
            if (revealable.revealed && !content.item)
                content.setSource("MessageBlocks.qml", {
                        "blocks": spoiler.blocks,
                        "host": spoiler.host,
                        "downloads": spoiler.downloads,
                        "soft": spoiler.soft,
                        "spoiler": revealable
                    });
        }

        Loader {
            id: content

            width: parent.width
        }
    }
}
