import QtQuick
import QtQuick.Controls
import Corvalund
import Corvalund.Chat
import Corvalund.EmojiKeyboard

// The composer at the bottom of a conversation: the forward and edit banners, the strip of
// attachments, the text field with its buttons, the formatting bar and the emoji panel. It keeps
// no message state: the screen passes the lists and decides when sending is allowed; with
// `canSubmit` (or `canSubmitEdit` while editing) false the send button and Enter do nothing.
Item {
    id: input

    property bool isEditing: false
    // The editable text of the message being edited.
    property string editingText: ""
    // Maps of name, extension, url and isImage.
    property var editingAttachments: []
    // Maps of the conversation's upload entries (see AttachmentTile).
    property var uploads: []
    property int forwardCount: 0
    property bool isDropOver: false
    property bool wide: true
    property bool canSubmit: false
    property bool canSubmitEdit: false
    property EmojiKeyboardCubit emojiKeyboard: null
    // The organization's address, for the pictures of the attachments.
    property string baseUrl: ""
    // The mention popup the arrow keys and Enter steer while it is shown; null without one.
    property var mentionPopup: null
    property bool showFormattingBar: false
    readonly property alias field: field
    readonly property bool emojiOpen: input.emojiKeyboard !== null && input.emojiKeyboard.state.showEmojiKeyboard
    readonly property real emojiPanelHeight: input.emojiOpen && !input.fieldFocused ? input.emojiKeyboard.state.height : 0
    // Whether the text field has the focus. A menu opened over the window (the field's own, the
    // attach menu) borrows the focus without taking it from the field: the emoji panel does not
    // open under the menu, nor the bottom space change.
    property bool fieldFocused: false

    signal submit
    signal submitEdit
    signal cancelEdit
    signal editLastMessage
    signal pasteRequested
    signal pickFiles
    signal pickImages
    signal removeFile(string localId)
    signal cancelUpload(string localId)
    signal removeEditingAttachment(int index)
    signal clearForward
    signal openImage(string url)

    // Replaces the field's text by an edit's, touching only what changed so the field's undo
    // keeps working, and collapses the caret at the edit's caret.
    function applyEdit(edit: var) {
        const old = field.text;
        const next = edit.text;
        const common = Math.min(old.length, next.length);
        let prefix = 0;
        while (prefix < common && old.charCodeAt(prefix) === next.charCodeAt(prefix))
            ++prefix;
        // Never split a surrogate pair.
        if (prefix > 0 && input.isHighSurrogate(old.charCodeAt(prefix - 1)))
            --prefix;
        let suffix = 0;
        while (suffix < common - prefix && old.charCodeAt(old.length - 1 - suffix) === next.charCodeAt(next.length - 1 - suffix))
            ++suffix;
        if (suffix > 0 && !input.isHighSurrogate(next.charCodeAt(next.length - suffix - 1)) && input.isLowSurrogate(next.charCodeAt(next.length - suffix)))
            --suffix;
        if (old.length - suffix > prefix)
            field.remove(prefix, old.length - suffix);
        const inserted = next.substring(prefix, next.length - suffix);
        if (inserted.length > 0)
            field.insert(prefix, inserted);
        field.select(edit.caret, edit.caret);
        field.cursorPosition = edit.caret;
    }

    function isHighSurrogate(code: int): bool {
        return code >= 0xD800 && code <= 0xDBFF;
    }

    function isLowSurrogate(code: int): bool {
        return code >= 0xDC00 && code <= 0xDFFF;
    }

    function setText(text: string) {
        input.applyEdit({
                "text": text,
                "caret": text.length
            });
    }

    function insertAtSelection(text: string) {
        input.applyEdit(ComposerText.insert(field.text, field.selectionStart, field.selectionEnd, text));
    }

    function applyFormat(marker: string) {
        input.applyEdit(ComposerText.inlineFormat(field.text, field.selectionStart, field.selectionEnd, marker));
    }

    function insertSpoiler() {
        input.applyEdit(ComposerText.spoiler(field.text, field.selectionStart, field.selectionEnd));
    }

    function focusField() {
        field.forceActiveFocus();
    }

    function trySubmit() {
        if (input.isEditing) {
            if (input.canSubmitEdit)
                input.submitEdit();
        } else if (input.canSubmit) {
            input.submit();
        }
    }

    // Emoji picked in the panel go where the caret is.
    function pickEmoji(emoji: string) {
        input.insertAtSelection(emoji);
        input.focusField();
    }

    objectName: "messageInput"
    implicitHeight: panel.height + input.bottomSpace
    property real bottomSpace: input.wide ? 12 : (!input.emojiOpen && input.fieldFocused ? 4 : 20)

    function followFocus() {
        const item = input.Window.activeFocusItem;
        for (let above = item; above; above = above.parent) {
            if (above === input.Overlay.overlay)
                return;
        }
        input.fieldFocused = item === field;
    }

    Connections {
        target: input.Window.window
        function onActiveFocusItemChanged() {
            input.followFocus();
        }
    }

    Behavior on bottomSpace  {
        NumberAnimation {
            duration: 100
        }
    }

    Rectangle {
        id: panel

        width: parent.width
        height: column.height
        radius: 12
        color: Theme.colorScheme.surface

        // On narrow windows the bottom corners are square.
        Rectangle {
            visible: !input.wide
            anchors.bottom: parent.bottom
            width: parent.width
            height: 12
            color: panel.color
        }

        Column {
            id: column

            width: parent.width
            topPadding: 8
            bottomPadding: 8
            spacing: 8

            // The messages the next message forwards.
            Item {
                objectName: "forwardBanner"
                visible: input.forwardCount > 0
                x: 12
                width: column.width - 24
                height: visible ? 44 : 0

                SvgIcon {
                    id: forwardIcon

                    anchors.verticalCenter: parent.verticalCenter
                    name: "forward_icon"
                    size: 20
                    color: Theme.colorScheme.primary
                }

                Column {
                    anchors.left: forwardIcon.right
                    anchors.leftMargin: 12
                    anchors.right: forwardClose.left
                    anchors.verticalCenter: parent.verticalCenter

                    Label {
                        width: parent.width
                        text: Texts.general.forwardMessages
                        color: Theme.colorScheme.primary
                        font: Theme.textTheme.titleSmall
                        elide: Text.ElideRight
                    }

                    Label {
                        objectName: "forwardCount"
                        width: parent.width
                        text: Texts.general.messagesCount(input.forwardCount)
                        textFormat: Text.PlainText
                        color: Theme.colorScheme.onSurface
                        font: Theme.textTheme.bodySmall
                        elide: Text.ElideRight
                    }
                }

                AppIconButton {
                    id: forwardClose

                    objectName: "forwardClose"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    iconName: "close"
                    Accessible.name: Texts.general.close
                    onClicked: input.clearForward()
                }
            }

            // The message being edited.
            Item {
                id: editBanner

                objectName: "editBanner"
                x: 12
                width: column.width - 24
                height: input.isEditing ? editFrame.height : 0
                opacity: input.isEditing ? 1 : 0
                visible: height > 0
                clip: true

                Behavior on height  {
                    NumberAnimation {
                        duration: 200
                        easing.type: Easing.InOutQuad
                    }
                }

                Behavior on opacity  {
                    NumberAnimation {
                        duration: 200
                    }
                }

                Rectangle {
                    id: editFrame

                    width: parent.width
                    height: editColumn.height + 16
                    radius: 8
                    color: "transparent"
                    border.color: Theme.colorScheme.primary
                    border.width: 1

                    Column {
                        id: editColumn

                        x: 8
                        y: 8
                        width: parent.width - 16

                        Item {
                            width: parent.width
                            height: 36

                            SvgIcon {
                                id: pencil

                                anchors.verticalCenter: parent.verticalCenter
                                name: "edit_icon"
                                size: 20
                                color: Theme.colorScheme.primary
                            }

                            Label {
                                objectName: "editingText"
                                anchors.left: pencil.right
                                anchors.leftMargin: 8
                                anchors.right: cancelEditButton.left
                                anchors.verticalCenter: parent.verticalCenter
                                text: input.editingText.replace(/\n/g, " ")
                                color: Theme.colorScheme.onSurface
                                font: Theme.textTheme.bodyMedium
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                textFormat: Text.PlainText
                            }

                            AppIconButton {
                                id: cancelEditButton

                                objectName: "cancelEditButton"
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                iconName: "close"
                                ToolTip.text: Texts.cancelEditing
                                ToolTip.visible: hovered
                                Accessible.name: Texts.cancelEditing
                                onClicked: input.cancelEdit()
                            }
                        }

                        EditingAttachmentStrip {
                            width: parent.width
                            visible: input.editingAttachments.length > 0
                            attachments: input.editingAttachments
                            baseUrl: input.baseUrl
                            onRemove: index => input.removeEditingAttachment(index)
                        }
                    }
                }
            }

            AttachmentStrip {
                objectName: "attachmentStrip"
                width: column.width
                visible: input.uploads.length > 0
                uploads: input.uploads
                baseUrl: input.baseUrl
                onCancel: localId => input.cancelUpload(localId)
                onRemove: localId => input.removeFile(localId)
                onOpenImage: url => input.openImage(url)
            }

            // The text box with its buttons, and the send button.
            Item {
                id: inputRow

                x: 12
                width: column.width - 24
                height: Math.max(44, textBox.height)

                Rectangle {
                    id: textBox

                    anchors.left: parent.left
                    anchors.right: submitButton.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    height: Math.max(44, scroller.height)
                    radius: 12
                    color: Theme.inputDecoration.fillColor

                    ScrollView {
                        id: scroller

                        readonly property real lineHeight: lineMetrics.lineSpacing
                        readonly property real twoLines: field.topPadding + field.bottomPadding + 2 * scroller.lineHeight

                        // Beside the buttons, not under them: a press on a button leaves the
                        // field's focus to the button's action.
                        anchors.left: leftButtons.right
                        anchors.right: rightButtons.left
                        anchors.verticalCenter: parent.verticalCenter
                        height: Math.min(field.implicitHeight, scroller.twoLines)
                        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

                        TextArea {
                            id: field

                            objectName: "composerField"
                            leftPadding: 4
                            rightPadding: 4
                            topPadding: 10
                            bottomPadding: 10
                            wrapMode: TextEdit.Wrap
                            textFormat: TextEdit.PlainText
                            // A word selected stays selected while an emoji is chosen for it.
                            persistentSelection: true
                            placeholderText: input.isDropOver ? "" : Texts.input.hint
                            placeholderTextColor: Theme.inputDecoration.hintColor
                            color: Theme.colorScheme.onSurface
                            selectionColor: Theme.colorScheme.primary
                            selectedTextColor: Theme.colorScheme.onPrimary
                            font: Theme.textTheme.bodyLarge
                            background: null
                            Accessible.name: Texts.input.hint
                            Component.onCompleted: field.forceActiveFocus()

                            // Escape while editing belongs to the field, not to the window's
                            // shortcuts.
                            Keys.onShortcutOverride: event => {
                                if (event.key === Qt.Key_Escape && input.isEditing && event.modifiers === Qt.NoModifier)
                                    event.accepted = true;
                                else if (event.matches(StandardKey.Paste))
                                    event.accepted = true;
                            }
                            Keys.onPressed: event => input.handleKey(event)

                            TapHandler {
                                acceptedButtons: Qt.RightButton
                                onTapped: (eventPoint, button) => contextMenu.popup(field, eventPoint.position)
                            }

                            TapHandler {
                                acceptedButtons: Qt.LeftButton
                                enabled: !input.wide
                                // On narrow windows a tap into the field closes the panel.
                                onTapped: {
                                    if (input.emojiKeyboard)
                                        input.emojiKeyboard.setShowEmojiKeyboard(false);
                                }
                            }
                        }
                    }

                    FontMetrics {
                        id: lineMetrics

                        font: field.font
                    }

                    Row {
                        id: leftButtons

                        anchors.left: parent.left
                        anchors.leftMargin: 4
                        anchors.bottom: parent.bottom
                        anchors.bottomMargin: 4

                        TapEffectIcon {
                            objectName: "formattingToggle"
                            visible: input.wide
                            insets: 6
                            onTapped: input.showFormattingBar = !input.showFormattingBar
                            Accessible.role: Accessible.Button
                            Accessible.name: Texts.input.formatting

                            SvgIcon {
                                name: input.showFormattingBar ? "bottom_panel_close" : "bottom_panel_open"
                                size: 24
                                color: Theme.iconColors.regular
                            }
                        }

                        AttachFilesButton {
                            onPickFiles: input.pickFiles()
                            onPickImages: input.pickImages()
                        }
                    }

                    Row {
                        id: rightButtons

                        anchors.right: parent.right
                        anchors.rightMargin: 4
                        anchors.bottom: parent.bottom
                        anchors.bottomMargin: 4

                        ToggleEmojiKeyboardButton {
                            cubit: input.emojiKeyboard
                            wide: input.wide
                            textField: field
                        }
                    }

                    // Files dragged over the conversation land here.
                    Rectangle {
                        objectName: "dropLayer"
                        anchors.fill: parent
                        visible: input.isDropOver
                        radius: parent.radius
                        color: Qt.alpha(Theme.colorScheme.primary, 0.06)

                        Label {
                            anchors.centerIn: parent
                            text: Texts.dropFilesHere
                            color: Theme.colorScheme.onSurface
                            font: Theme.textTheme.bodyMedium
                        }
                    }
                }

                SubmitButton {
                    id: submitButton

                    objectName: "submitButton"
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    isEditing: input.isEditing
                    onPressed: {
                        input.trySubmit();
                        input.focusField();
                    }
                }
            }

            // Bold, italic, strikethrough and spoiler for the selection or at the caret.
            Item {
                objectName: "formattingBar"
                x: 12
                width: column.width - 24
                height: input.showFormattingBar ? 36 : 0
                opacity: input.showFormattingBar ? 1 : 0
                visible: height > 0
                clip: true

                Behavior on height  {
                    NumberAnimation {
                        duration: 250
                        easing.type: Easing.InOutQuad
                    }
                }

                Behavior on opacity  {
                    NumberAnimation {
                        duration: 250
                    }
                }

                Row {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 16

                    Repeater {
                        model: [{
                                "name": "bold",
                                "icon": "format_bold",
                                "marker": "**"
                            }, {
                                "name": "italic",
                                "icon": "format_italic",
                                "marker": "*"
                            }, {
                                "name": "strikethrough",
                                "icon": "strikethrough_s",
                                "marker": "~~"
                            }, {
                                "name": "spoiler",
                                "icon": "spoiler",
                                "marker": ""
                            }]

                        delegate: TapEffectIcon {
                            required property var modelData

                            objectName: "format_" + modelData.name
                            insets: 4
                            Accessible.role: Accessible.Button
                            Accessible.name: Texts.contextMenu[modelData.name]
                            onTapped: {
                                if (modelData.marker === "")
                                    input.insertSpoiler();
                                else
                                    input.applyFormat(modelData.marker);
                                input.focusField();
                            }

                            SvgIcon {
                                name: modelData.icon
                                size: 24
                                color: Theme.iconColors.regular
                            }
                        }
                    }
                }
            }

            // The emoji panel, folded while the field has the focus.
            Item {
                id: emojiPanel

                objectName: "emojiPanel"
                width: column.width
                height: input.emojiPanelHeight
                visible: height > 0
                clip: true

                Behavior on height  {
                    NumberAnimation {
                        duration: 250
                        easing.type: Easing.InOutQuad
                    }
                }

                Loader {
                    width: parent.width
                    height: input.emojiKeyboard ? input.emojiKeyboard.state.height : 0
                    active: input.emojiOpen || emojiPanel.height > 0

                    sourceComponent: EmojiPicker {
                        model: App.emojiPickerModel(emojiPanel)
                        color: Theme.colorScheme.surface
                        onEmojiPicked: emoji => input.pickEmoji(emoji)
                    }
                }
            }
        }
    }

    MessageInputContextMenu {
        id: contextMenu

        field: field
        onFormat: marker => input.applyFormat(marker)
        onSpoiler: input.insertSpoiler()
    }

    // The screen's bindings around the field: the mention popup's keys, Up for the last own
    // message, and Enter. They apply without modifier keys and on key repeat too.
    function handleKey(event: var) {
        const plain = (event.modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier | Qt.ShiftModifier)) === 0;
        const enter = event.key === Qt.Key_Return || event.key === Qt.Key_Enter;
        const popup = input.mentionPopup;
        if (event.matches(StandardKey.Paste)) {
            event.accepted = true;
            input.pasteRequested();
            return;
        }
        if (plain && popup && popup.isVisible) {
            if (event.key === Qt.Key_Down || event.key === Qt.Key_Up) {
                if (popup.count > 0) {
                    if (event.key === Qt.Key_Down)
                        popup.moveNext();
                    else
                        popup.movePrevious();
                }
                event.accepted = true;
                return;
            }
            if (enter) {
                if (popup.count > 0)
                    popup.selectFocused();
                event.accepted = true;
                return;
            }
        }
        if (plain && event.key === Qt.Key_Up && field.text.length === 0) {
            input.editLastMessage();
            event.accepted = true;
            return;
        }
        if (enter && (event.modifiers & Qt.ShiftModifier)) {
            input.insertAtSelection("\n");
            event.accepted = true;
            return;
        }
        if (enter && (event.modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier)) === 0) {
            input.trySubmit();
            input.focusField();
            event.accepted = true;
            return;
        }
        if (plain && event.key === Qt.Key_Escape && input.isEditing) {
            input.cancelEdit();
            event.accepted = true;
        }
    }
}
