import QtQuick
import Corvalund

// A run of a message's text as the renderer wrote it (rich text with its own colours), to read
// and select. Link taps and selections go to the message's MessageHtml, which keeps one
// selection for the whole body: a drag that leaves this block goes on selecting in the blocks
// it reaches, and Ctrl+C copies all of it.
TextEdit {
    id: edit

    required property string html
    required property MessageHtml host
    // Inside a quote: drawn in the on-surface colour at 88 %.
    property bool soft: false
    // Where the last press landed: a tapped mention's card opens there.
    property point pressPoint
    // The boxes of the mention chips, line by line, in the document's coordinates: rich text
    // tints a chip but draws no border, so the outlines below do. Laid out again with the text
    // and the width.
    readonly property var chipRects: edit.html.length >= 0 && edit.width >= 0 && edit.contentHeight >= 0 ? ViewHelpers.mentionChipRects(edit.textDocument) : []
    // The open spoiler this text is the hidden part of: a tap on the text folds it, as a tap
    // anywhere else on the spoiler does. A link keeps its own tap.
    property MessageSpoiler spoiler: null

    objectName: "messageTextBlock"
    text: edit.html
    textFormat: TextEdit.RichText
    readOnly: true
    selectByMouse: true
    // Kept while the focus is elsewhere (a menu acting on it); MessageHtml clears it when
    // another block takes the selection.
    persistentSelection: true
    wrapMode: TextEdit.Wrap
    font: Theme.textTheme.bodyMedium
    color: edit.soft ? Qt.rgba(Theme.colorScheme.onSurface.r, Theme.colorScheme.onSurface.g, Theme.colorScheme.onSurface.b, 0.88) : Theme.textTheme.bodyColor
    selectionColor: Theme.colorScheme.primary
    selectedTextColor: Theme.colorScheme.onPrimary
    onLinkActivated: link => {
        // A tapped link is selected on its way out; a tap selects nothing.
        edit.deselect();
        edit.host.activateLink(edit, link);
    }
    onSelectedTextChanged: edit.host.selectionChangedIn(edit)
    Component.onCompleted: edit.host.addTextBlock(edit)
    Component.onDestruction: {
        if (edit.host)
            edit.host.removeTextBlock(edit);
    }
    // The selection may reach past this block: the body copies the whole of it.
    Keys.onPressed: event => {
        if (event.matches(StandardKey.Copy) && edit.host.copySelection())
            event.accepted = true;
    }

    Repeater {
        model: edit.chipRects

        delegate: Rectangle {
            required property rect modelData

            objectName: "mentionChipOutline"
            x: modelData.x + edit.leftPadding
            y: modelData.y + edit.topPadding
            width: modelData.width
            height: modelData.height
            radius: 3
            color: "transparent"
            border.width: 1
            border.color: Qt.rgba(Theme.colorScheme.primary.r, Theme.colorScheme.primary.g, Theme.colorScheme.primary.b, 0.45)
        }
    }

    // Follows the press that the text takes (without taking it): a new selection starts here,
    // and while the button is held the body selects up to wherever the pointer is.
    PointHandler {
        id: pointer

        acceptedButtons: Qt.LeftButton
        onActiveChanged: {
            if (pointer.active) {
                edit.pressPoint = pointer.point.position;
                edit.host.startSelection(edit);
            }
        }
        onPointChanged: {
            if (pointer.active)
                edit.host.extendSelection(edit, pointer.point.scenePosition);
        }
    }

    TapHandler {
        enabled: edit.spoiler !== null
        acceptedButtons: Qt.LeftButton
        onTapped: (eventPoint, button) => {
            if (edit.linkAt(eventPoint.position.x, eventPoint.position.y) === "")
                edit.spoiler.toggle();
        }
    }

    // The cursor only: presses stay with the text.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        cursorShape: edit.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.IBeamCursor
    }
}
