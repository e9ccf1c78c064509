import QtQuick
import QtQuick.Controls
import Corvalund
import Corvalund.DownloadFiles
import Corvalund.Messages

// The body of one message, drawn from the blocks the renderer made of the server's HTML: text
// runs, code, quotes and spoilers (each holding blocks of their own), pictures, videos and file
// chips, one under another. It owns one selection: selecting in one text block clears the
// others, and every change is reported as plain text ("" once nothing is selected). Links go
// out through the launcher, the organization's own uploads are downloaded, and a mention of a
// user opens that user's card under the chip (and is handed to the host).
Item {
    id: html

    // The body's blocks: maps with "kind" and the keys of that kind.
    property var blocks: []
    // The downloads that file chips show and start.
    property DownloadFilesCubit downloads: App.downloadFilesCubit
    // The text block holding the selection, if any.
    property TextEdit selectionOwner: null

    // The selection's plain text, "" when nothing is selected.
    signal selectedTextChanged(string text)
    // A mention of a user was tapped.
    signal mentionActivated(double userId)

    // Drops the selection, wherever it is.
    function clearSelection() {
        if (html.selectionOwner)
            html.selectionOwner.deselect();
    }

    // For the text blocks: the selection of `edit` changed.
    function selectionChangedIn(edit) {
        if (edit.selectedText !== "") {
            if (html.selectionOwner !== edit) {
                const previous = html.selectionOwner;
                html.selectionOwner = edit;
                if (previous)
                    previous.deselect();
            }
            // Paragraph and line separators as line breaks; inline pictures have no text.
            html.selectedTextChanged(edit.selectedText.replace(/[\u2028\u2029]/g, "\n").replace(/\ufffc/g, ""));
        } else if (html.selectionOwner === edit) {
            html.selectionOwner = null;
            html.selectedTextChanged("");
        }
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
        if (html.selectionOwner) {
            html.selectionOwner = null;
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
