import QtQuick
import QtQuick.Controls
import Corvalund
import Corvalund.DownloadFiles
import Corvalund.Messages

// The body of one message, drawn from the blocks the renderer made of the server's HTML: text
// runs, code, quotes and spoilers (each holding blocks of their own), pictures, videos and file
// chips, one under another. It owns one selection over all its text: a drag from one text block
// into the next selects across them, and every change is reported as the selected text in
// reading order, one block's part per line ("" once nothing is selected). Links go
// out through the launcher, the organization's own uploads are downloaded, and a mention of a
// user opens that user's card under the chip (and is handed to the host).
Item {
    id: html

    // The body's blocks: maps with "kind" and the keys of that kind.
    property var blocks: []
    // The downloads that file chips show and start.
    property DownloadFilesCubit downloads: App.downloadFilesCubit
    // The text block where the selection begins, if anything is selected.
    property TextEdit selectionOwner: null
    // The body's text blocks (the hidden part of a spoiler too, once it has been opened); in
    // reading order only when sorted by place.
    property var textBlocks: []
    // The selected text as last reported.
    property string reportedSelection: ""
    // Set while the selection is being changed block by block: reported once at the end.
    property bool selecting: false

    // The selection's plain text, "" when nothing is selected.
    signal selectedTextChanged(string text)
    // A mention of a user was tapped.
    signal mentionActivated(double userId)

    // Drops the selection, wherever it is.
    function clearSelection() {
        html.selecting = true;
        for (const block of html.textBlocks)
            block.deselect();
        html.selecting = false;
        html.reportSelection();
    }

    function addTextBlock(edit) {
        html.textBlocks.push(edit);
    }

    function removeTextBlock(edit) {
        const index = html.textBlocks.indexOf(edit);
        if (index >= 0)
            html.textBlocks.splice(index, 1);
        if (html.selectionOwner === edit)
            html.selectionOwner = null;
    }

    // The text blocks on screen, top to bottom (blocks never sit side by side).
    function shownTextBlocks() {
        return html.textBlocks.filter(block => block.visible).map(block => ({
                        "block": block,
                        "top": block.mapToItem(html, 0, 0).y
                    })).sort((a, b) => a.top - b.top).map(entry => entry.block);
    }

    // Where a point of the body falls in the text: the block and the position in it. Above or
    // between blocks it is the end of the block before (the start of the first); below, the
    // end of the last.
    function textSpotAt(blocks, point) {
        for (let i = 0; i < blocks.length; ++i) {
            const top = blocks[i].mapToItem(html, 0, 0).y;
            if (point.y < top)
                return i === 0 ? {
                    "index": 0,
                    "position": 0
                } : {
                    "index": i - 1,
                    "position": blocks[i - 1].length
                };
            if (point.y < top + blocks[i].height) {
                const inside = blocks[i].mapFromItem(html, point.x, point.y);
                return {
                    "index": i,
                    "position": blocks[i].positionAt(inside.x, inside.y)
                };
            }
        }
        return {
            "index": blocks.length - 1,
            "position": blocks[blocks.length - 1].length
        };
    }

    // For the text blocks: a press in `edit` starts a new selection there (the block selects
    // its own part), so any other block lets its part go.
    function startSelection(edit) {
        html.selecting = true;
        for (const block of html.textBlocks) {
            if (block !== edit)
                block.deselect();
        }
        html.selecting = false;
        html.reportSelection();
    }

    // For the text blocks: the pointer pressed in `edit` is at `scenePoint`. The blocks
    // between take their whole text, the block it is in the part up to it; `edit` selects
    // from the press towards it by itself.
    function extendSelection(edit, scenePoint) {
        const blocks = html.shownTextBlocks();
        const from = blocks.indexOf(edit);
        if (from < 0)
            return;
        const to = html.textSpotAt(blocks, html.mapFromItem(null, scenePoint.x, scenePoint.y));
        html.selecting = true;
        for (let i = 0; i < blocks.length; ++i) {
            const block = blocks[i];
            if (i === from)
                continue;
            if ((i > from && i < to.index) || (i < from && i > to.index))
                block.select(0, block.length);
            else if (i === to.index)
                to.index > from ? block.select(0, to.position) : block.select(to.position, block.length);
            else
                block.deselect();
        }
        html.selecting = false;
        html.reportSelection();
    }

    // For the text blocks: the selection of a block changed.
    function selectionChangedIn(edit) {
        if (!html.selecting)
            html.reportSelection();
    }

    // Reports the selected text of all blocks when it changed: each block's part on lines of
    // its own, paragraph and line separators as line breaks; inline pictures have no text.
    function reportSelection() {
        const parts = [];
        let first = null;
        for (const block of html.shownTextBlocks()) {
            if (block.selectedText === "")
                continue;
            parts.push(block.selectedText);
            if (!first)
                first = block;
        }
        html.selectionOwner = first;
        const text = parts.join("\n").replace(/[\u2028\u2029]/g, "\n").replace(/\ufffc/g, "");
        if (text !== html.reportedSelection) {
            html.reportedSelection = text;
            html.selectedTextChanged(text);
        }
    }

    // Puts the whole selection on the clipboard; false when nothing is selected.
    function copySelection() {
        if (html.reportedSelection === "")
            return false;
        ViewHelpers.copyText(html.reportedSelection);
        return true;
    }

    // For the text blocks: a link of `item` was tapped.
    function activateLink(item, href) {
        const mention = /^corvalund-mention:([0-9]{1,15})$/.exec(href);
        if (mention) {
            html.openUserPopup(item, Number(mention[1]));
            html.mentionActivated(Number(mention[1]));
            return;
        }
        if (href.startsWith("corvalund-mention:"))
            return;
        const upload = LinkLauncher.uploadPathOf(href);
        if (upload !== "") {
            if (html.downloads)
                html.downloads.startDownload(upload);
            return;
        }
        LinkLauncher.launch(item, LinkLauncher.resolve(href));
    }

    // The card of a mentioned user, next to the chip tapped in `item` (or the line of the tap).
    function openUserPopup(item, userId) {
        const press = item.pressPoint;
        const line = item.positionToRectangle(item.positionAt(press.x, press.y));
        let chip = Qt.rect(press.x, line.y, 1, line.height);
        for (const rect of item.chipRects) {
            if (press.x >= rect.x && press.x <= rect.x + rect.width && press.y >= rect.y && press.y <= rect.y + rect.height)
                chip = rect;
        }
        const overlay = html.Overlay.overlay;
        const corner = item.mapToItem(overlay, chip.x, chip.y);
        userPopup.anchorRect = Qt.rect(corner.x, corner.y, chip.width, chip.height);
        userPopup.userId = userId;
        userPopup.active = false;
        userPopup.active = true;
    }

    objectName: "messageHtml"
    // New blocks take the old ones, and a selection in them, away.
    onBlocksChanged: {
        html.selectionOwner = null;
        if (html.reportedSelection !== "") {
            html.reportedSelection = "";
            html.selectedTextChanged("");
        }
    }
    // The width the body would take unwrapped: its widest text line, picture or box.
    readonly property real naturalWidth: column.naturalWidth

    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight

    MessageBlocks {
        id: column

        width: html.width
        blocks: html.blocks
        host: html
        downloads: html.downloads
        soft: false
    }

    Loader {
        id: userPopup

        property double userId: -1
        property rect anchorRect

        active: false

        sourceComponent: MentionPopup {
            anchorRect: userPopup.anchorRect
            userId: userPopup.userId
            Component.onCompleted: open()
            onClosed: userPopup.active = false
        }
    }
}
