pragma ComponentBehavior: Bound

import QtQuick
import Corvalund.DownloadFiles

// Blocks of a message body one under another, each as wide as the column. Quotes and spoilers
// hold blocks of their own and draw them with another of these, loaded by address (a view
// cannot hold itself). A block of a kind not known here takes no room.
Column {
    id: column

    required property var blocks
    // The MessageHtml the blocks report selections and link taps to.
    required property Item host
    required property DownloadFilesCubit downloads
    // Inside a quote: text without a colour of its own is drawn a little softer.
    required property bool soft
    // The spoiler these blocks are the hidden part of, if any: a tap on their text folds it.
    property MessageSpoiler spoiler: null

    // The view of a block and what it is given.
    function viewOf(block) {
        switch (block.kind) {
        case "text":
            return ["MessageTextBlock.qml", {
                    "html": block.html ?? "",
                    "host": column.host,
                    "soft": column.soft,
                    "spoiler": column.spoiler
                }];
        case "code":
            return ["MessageCodeBlock.qml", {
                    "html": block.html ?? "",
                    "host": column.host,
                    "spoiler": column.spoiler
                }];
        case "quote":
            return ["MessageQuoteBlock.qml", {
                    "blocks": block.blocks ?? [],
                    "host": column.host,
                    "downloads": column.downloads,
                    "spoiler": column.spoiler
                }];
        case "spoiler":
            return ["MessageSpoilerBlock.qml", {
                    "header": block.header ?? "",
                    "blocks": block.blocks ?? [],
                    "host": column.host,
                    "downloads": column.downloads,
                    "soft": column.soft
                }];
        case "image":
            return ["MessageImageBlock.qml", {
                    "url": block.url ?? "",
                    "imageWidth": block.width ?? 0,
                    "imageHeight": block.height ?? 0
                }];
        case "video":
            return ["AuthorizedMedia.qml", {
                    "href": block.href ?? ""
                }];
        case "notice":
            return ["MessageNoticeBlock.qml", {}];
        case "file":
            return ["MessageFileChip.qml", {
                    "href": block.href ?? "",
                    "label": block.label ?? "",
                    "downloads": column.downloads
                }];
        }
        return null;
    }

    // The widest block's own width: a short message takes a narrow bubble. The blocks
    // themselves are as wide as the column.
    readonly property real naturalWidth: {
        let widest = 0;
        for (let i = 0; i < blocksRepeater.count; ++i) {
            const slot = blocksRepeater.itemAt(i);
            if (slot && slot.item)
                widest = Math.max(widest, slot.item.naturalWidth ?? slot.implicitWidth);
        }
        return Math.ceil(widest);
    }

    spacing: 4

    Repeater {
        id: blocksRepeater

        model: column.blocks

        delegate: Loader {
            id: slot

            required property var modelData

            width: column.width
            Component.onCompleted: {
                const view = column.viewOf(slot.modelData);
                if (view)
                    slot.setSource(view[0], view[1]);
            }
        }
    }
}
