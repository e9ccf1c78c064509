pragma ComponentBehavior: Bound

import QtQuick
import Corvalund
import Corvalund.Chat
import Corvalund.Messages

// The composer as a conversation wires it: the holder's uploads, edit and mentions, the
// message actions' quotes and edits, the forward list, paste through the clipboard capture and
// the mention popup over the messages above it. Sending is allowed with text or a finished
// upload while nothing uploads, or with a forward list; never while a send is under way. The
// text leaves the composer only for a conversation that can take it: before the conversation
// has loaded it stays, and the snackbar says why.
Item {
    id: composer

    required property ChatCubitMixin conversation
    required property ChatWidgetMixin chatWidget
    property bool wide: true
    property bool isDropOver: false
    // The own user, whose last message Up edits.
    property double myUserId: -1
    readonly property alias input: input
    // What was typed before an edit started: it comes back when the edit ends.
    property string textBeforeEdit: ""
    property bool holdsTextBeforeEdit: false
    readonly property alias mentions: mentions
    readonly property int forwardCount: App.messagesSelectCubit.isSelectMode ? 0 : App.messagesSelectCubit.selectedCount
    readonly property bool hasContent: input.field.text.trim().length > 0 || composer.conversation.uploadCount > 0
    readonly property bool canSend: !composer.conversation.isMessagePending && ((composer.hasContent && !composer.conversation.isUploading) || composer.forwardCount > 0)

    // Ends an edit, as when its banner is closed: the text typed before it comes back.
    function cancelEdit() {
        composer.chatWidget.onCancelEdit();
        composer.restoreTextBeforeEdit();
    }

    function restoreTextBeforeEdit() {
        input.setText(composer.holdsTextBeforeEdit ? composer.textBeforeEdit : "");
        composer.textBeforeEdit = "";
        composer.holdsTextBeforeEdit = false;
    }

    // What is dropped on the conversation becomes uploads, images apart: the formats the
    // conversation reads are handed over as they came.
    function dropData(drop: var) {
        const formats = {};
        for (const format of drop.formats) {
            if (composer.conversation.readsDropFormat(format))
                formats[format] = drop.getDataAsArrayBuffer(format);
        }
        composer.conversation.uploadDroppedData(formats);
        input.focusField();
    }

    function followCaret() {
        const field = input.field;
        const query = ComposerText.mentionQuery(field.text, field.cursorPosition);
        if (query === undefined) {
            composer.conversation.setShowMentionPopup(false);
        } else {
            composer.conversation.setShowMentionPopup(true);
            composer.conversation.requestMentionSuggestions(query);
        }
    }

    objectName: "conversationComposer"
    implicitHeight: input.implicitHeight

    MessageInput {
        id: input

        width: parent.width
        wide: composer.wide
        isEditing: composer.chatWidget.isEditing
        editingText: composer.chatWidget.editingText
        editingAttachments: composer.conversation.editingAttachments
        uploads: composer.conversation.uploads
        forwardCount: composer.forwardCount
        isDropOver: composer.isDropOver
        canSubmit: composer.canSend
        canSubmitEdit: !composer.conversation.isMessagePending && !composer.conversation.isUploading && (composer.hasContent || composer.conversation.isEdited)
        emojiKeyboard: App.emojiKeyboardCubit
        mentionPopup: mentions
        onSubmit: {
            if (!composer.chatWidget.readyToSend())
                return;
            const text = input.field.text;
            input.setText("");
            composer.chatWidget.submit(text);
        }
        onSubmitEdit: composer.chatWidget.submitEdit(input.field.text)
        onCancelEdit: composer.cancelEdit()
        onEditLastMessage: composer.chatWidget.editLastOwnMessage(composer.myUserId)
        onPasteRequested: composer.chatWidget.paste()
        onPickFiles: composer.conversation.pickAndUploadFiles()
        onPickImages: composer.conversation.pickAndUploadImages()
        onRemoveFile: localId => composer.conversation.removeUploadedFileCommon(localId)
        onCancelUpload: localId => composer.conversation.cancelUploadCommon(localId)
        onRemoveEditingAttachment: index => composer.conversation.removeEditingAttachmentAt(index)
        onClearForward: App.messagesSelectCubit.clearForwardMessages()
        onOpenImage: url => App.router.pushNamed("/image-full-screen", {}, {
                    "imageUrl": url
                })
    }

    Connections {
        target: input.field

        function onTextChanged() {
            composer.followCaret();
        }

        function onCursorPositionChanged() {
            composer.followCaret();
        }
    }

    Connections {
        target: composer.chatWidget

        function onQuoteReady(block: string) {
            input.applyEdit(ComposerText.quote(input.field.text, block));
            input.focusField();
        }

        function onEditStarted(text: string) {
            if (!composer.holdsTextBeforeEdit) {
                composer.textBeforeEdit = input.field.text;
                composer.holdsTextBeforeEdit = true;
            }
            input.setText(text);
            input.focusField();
        }

        function onEditFinished() {
            composer.restoreTextBeforeEdit();
            input.focusField();
        }

        function onPasteText(text: string) {
            input.insertAtSelection(text);
        }

        function onSendFailed(text: string) {
            // What was typed meanwhile stays after the text given back.
            input.setText(input.field.text.length > 0 ? text + "\n" + input.field.text : text);
            input.focusField();
        }
    }

    // Over the messages, 50 px from the left, right above the composer.
    MentionSuggestions {
        id: mentions

        x: 50
        y: -height
        z: 2
        isVisible: composer.conversation.showMentionPopup
        isPending: composer.conversation.isSuggestionsPending
        suggestionsCount: composer.conversation.suggestedMentionsCount
        filteredSuggestions: composer.conversation.filteredSuggestedMentions
        onSelected: fullName => {
            const field = input.field;
            input.applyEdit(ComposerText.mention(field.text, field.cursorPosition, fullName));
            input.focusField();
        }
    }
}
