import QtQuick
import Corvalund
import Corvalund.DownloadFiles

// A quote of a message: its blocks beside a line in the primary colour, 8 px clear of what is
// above and below, in a slightly softer text colour.
Item {
    id: quote

    required property var blocks
    required property Item host
    required property DownloadFilesCubit downloads
    property MessageSpoiler spoiler: null

    readonly property color lineColor: Qt.rgba(Theme.colorScheme.primary.r, Theme.colorScheme.primary.g, Theme.colorScheme.primary.b, 0.72)

    objectName: "messageQuoteBlock"
    implicitWidth: 13 + (content.item ? content.item.naturalWidth : 0)
    implicitHeight: content.implicitHeight + 2 * 2 + 2 * 8

    Rectangle {
        objectName: "messageQuoteLine"
        y: 8
        width: 3
        height: quote.height - 16
        color: quote.lineColor
    }

    Loader {
        id: content

        x: 3 + 10
        y: 8 + 2
        width: quote.width - 13
        Component.onCompleted: content.setSource("MessageBlocks.qml", {
                "blocks": quote.blocks,
                "host": quote.host,
                "downloads": quote.downloads,
                "soft": true,
                "spoiler": quote.spoiler
            })
    }
}
