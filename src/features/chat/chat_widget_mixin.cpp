/*
 * Runs the composer's actions on one conversation: quoting, editing, sending, selecting and
 * pasting. Plain entry points start coroutines through fireAndForget, and these fetch or send
 * through the cubits and report back by signals. Two pieces of state link the steps: the message
 * being edited, kept from onTapEditMessage until it is saved or cancelled, and the conversation's
 * pending flag, raised around fetches and edits and checked before a send. The object can be
 * destroyed while a coroutine waits, so the coroutines hold a QPointer to it and test that before
 * touching members again.
 */
#include "features/chat/chat_widget_mixin.h"

#include <QDir>
#include "core/http/http_error.h"

#include "core/utils/async_guard.h"
#include "core/views/view_helpers.h"
#include "features/chat/chat_cubit_mixin.h"
#include "features/chat/conversation_messages_model.h"
#include "features/chat/message_not_sent.h"
#include "features/messages/messages_cubit.h"
#include "features/messages/messages_select_cubit.h"

namespace {
// Counts consecutive backticks and restarts at any other character, so "a``b`" gives 2 and text
// without backticks gives 0.
int longestBacktickRun(const QString& text) {
    int longest = 0;
    int run = 0;
    for (const QChar c : text) {
        run = c == QLatin1Char('`') ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}
}  // namespace

QString generateMessageQuote(const MessageEntity& message, const std::optional<QString>& quote) {
    const QString quoted = quote.value_or(message.content.toString());
    // The fence must be longer than any backtick run inside, or the quoted text would close it
    // early: plain text gets three backticks, text holding a run of three gets four.
    const QString fence(std::max(3, longestBacktickRun(quoted) + 1), QLatin1Char('`'));
    return QStringLiteral("@_**") + message.senderFullName + QLatin1Char('|') +
           QString::number(message.senderId) + QStringLiteral("** [писал/а]:\n") + fence +
           QStringLiteral("quote\n") + quoted + QLatin1Char('\n') + fence + QLatin1Char('\n');
}

ChatWidgetMixin::ChatWidgetMixin(ChatCubitMixin* conversation,
                                 std::shared_ptr<MessagesCubit> messages,
                                 std::shared_ptr<MessagesSelectCubit> select,
                                 std::shared_ptr<PasteCaptureService> pasteCapture, QObject* parent)
    : QObject(parent)
    , m_conversation(conversation)
    , m_messages(std::move(messages))
    , m_select(std::move(select))
    , m_pasteCapture(std::move(pasteCapture)) {}

// Does nothing without a conversation, so callers need no check of their own.
void ChatWidgetMixin::setPending(bool pending) {
    if (m_conversation) m_conversation->setIsMessagePending(pending);
}

// With a non-empty quote the message is fetched only for its sender's name and id, and the
// finished text goes out through quoteReady. Without one the whole message takes the forwarding
// path of replyMultiMessages. A failed fetch ends in inspectError and emits nothing.
QCoro::Task<> ChatWidgetMixin::onTapQuote(qint64 messageId, std::optional<QString> quote) {
    const QPointer<ChatWidgetMixin> self(this);
    setPending(true);
    if (!quote || quote->isEmpty()) {
        QList<qint64> ids;
        ids.append(messageId);
        fireAndForget(replyMultiMessages(std::move(ids)), "ChatWidgetMixin::replyMultiMessages");
    } else {
        try {
            // The local copy keeps the cubit alive while the fetch is suspended, even if this
            // object is destroyed meanwhile.
            const auto messages = m_messages;
            QCoro::Task<MessageEntity> fetching = messages->getMessageById(messageId);
            const MessageEntity message = co_await fetching;
            if (self) Q_EMIT self->quoteReady(generateMessageQuote(message, quote));
        } catch (...) {
            inspectError(std::current_exception(), "ChatWidgetMixin::onTapQuote");
        }
    }
    if (self) self->setPending(false);
}

QCoro::Task<> ChatWidgetMixin::replyMultiMessages(QList<qint64> messageIds) {
    const QPointer<ChatWidgetMixin> self(this);
    const auto messages = m_messages;
    const auto select = m_select;
    // submitMessage forwards messages only outside select mode, so the mode has to end before
    // these can be sent.
    select->setSelectMode(false);
    setPending(true);
    try {
        QCoro::Task<QList<MessageEntity>> fetching = messages->getMessagesListByIds(messageIds);
        QList<MessageEntity> fetched = co_await fetching;
        // Goes through the local copy without testing self: the fetched list is stored even when
        // this object is gone.
        select->setForwardMessages(std::move(fetched));
    } catch (...) {
        inspectError(std::current_exception(), "ChatWidgetMixin::replyMultiMessages");
    }
    if (self) self->setPending(false);
}

// Opens an edit once the message is fetched. A failure lowers the pending flag and is rethrown,
// leaving any earlier edit in place.
QCoro::Task<> ChatWidgetMixin::onTapEditMessage(qint64 messageId) {
    const QPointer<ChatWidgetMixin> self(this);
    const auto messages = m_messages;
    setPending(true);
    try {
        QCoro::Task<MessageEntity> fetching = messages->getMessageById(messageId);
        MessageEntity message = co_await fetching;
        if (self) {
            const QString source = message.content.toString();
            const QString text = ChatCubitMixin::editableText(source);
            // Takes the full source, while the stored message and editStarted get the result of
            // editableText.
            if (self->m_conversation) self->m_conversation->setUploadedFiles(source);
            message.content = Utf8Text(text);
            // Stored before the signals, so a slot that reads editingText already sees the new
            // message.
            self->m_editingMessage = std::move(message);
            Q_EMIT self->editingChanged();
            Q_EMIT self->editStarted(text);
        }
    } catch (...) {
        if (self) self->setPending(false);
        throw;
    }
    if (self) self->setPending(false);
}

// The conversation is reset even when no message is being edited; editingChanged is emitted only
// if one was.
void ChatWidgetMixin::onCancelEdit() {
    if (m_conversation) {
        m_conversation->cancelEdit();
        m_conversation->setIsMessagePending(false);
    }
    if (!m_editingMessage) return;
    m_editingMessage.reset();
    Q_EMIT editingChanged();
}

// Ids come in as double, JavaScript's number type, which holds whole numbers exactly up to 2^53.
void ChatWidgetMixin::reply(double messageId, const QString& quote) {
    fireAndForget(onTapQuote(qint64(messageId),
                             quote.isEmpty() ? std::nullopt : std::optional<QString>(quote)),
                  "ChatWidgetMixin::reply");
}

// The ids are copied out before replyMultiMessages ends select mode.
void ChatWidgetMixin::replySelected() {
    QList<qint64> ids;
    for (const MessageEntity& message : m_select->selectedMessages()) ids.append(message.id);
    fireAndForget(replyMultiMessages(std::move(ids)), "ChatWidgetMixin::replySelected");
}

void ChatWidgetMixin::edit(double messageId) {
    fireAndForget(onTapEditMessage(qint64(messageId)), "ChatWidgetMixin::edit");
}

// Works only on messages in the model; when find returns null the selection stays as it is.
void ChatWidgetMixin::toggleSelection(double messageId) {
    if (!m_conversation || !m_conversation->messagesModel()) return;
    if (const MessageEntity* message = m_conversation->messagesModel()->find(qint64(messageId)))
        m_select->toggleMessageSelection(*message);
}

QString ChatWidgetMixin::editingText() const {
    return m_editingMessage ? m_editingMessage->content.toString() : QString();
}

// Shows the reason itself when the answer is false, except without a conversation, which stays
// silent. If sending is not possible yet and a message is also pending, the first is reported.
bool ChatWidgetMixin::readyToSend() {
    if (!m_conversation) return false;
    std::optional<MessageNotSent> notSent;
    if (!m_conversation->canSendMessages())
        notSent.emplace(MessageNotSent::Reason::notLoaded);
    else if (m_conversation->isMessagePending())
        notSent.emplace(MessageNotSent::Reason::anotherSending);
    if (!notSent) return true;
    ViewHelpers::instance()->showErrorText(notSentText(*notSent));
    return false;
}

// Sends the text with any forwarded messages in front. On failure sendFailed hands back only the
// typed text, because the forwards are added again on the next try. Exceptions from the send are
// caught here and do not reach the caller.
QCoro::Task<> ChatWidgetMixin::submitMessage(QString text) {
    const QPointer<ChatWidgetMixin> self(this);
    const QPointer<ChatCubitMixin> conversation = m_conversation;
    const auto select = m_select;
    if (!conversation) co_return;
    if (conversation->isMessagePending()) {
        ViewHelpers::instance()->showErrorText(
            notSentText(MessageNotSent(MessageNotSent::Reason::anotherSending)));
        Q_EMIT sendFailed(text, QString());
        co_return;
    }
    QStringList forwarded;
    // While select mode is on, the selection is still being made and stays out of the message.
    if (!select->isSelectMode())
        for (const MessageEntity& message : select->selectedMessages())
            forwarded.append(message.makeForwardedContent());
    const bool forwarding = !forwarded.isEmpty();
    // Two forwards F1 and F2 with the text "hi" give three lines: F1, F2, hi. Without forwards the
    // text goes out unchanged.
    const QString content =
        forwarding ? forwarded.join(QLatin1Char('\n')) + QLatin1Char('\n') + text : text;
    std::exception_ptr failure;
    // Stays empty for exceptions other than HttpError and MessageNotSent; those are shown, but
    // sendFailed carries no reason.
    QString reason;
    try {
        QCoro::Task<> sending = conversation->sendToConversation(content);
        co_await sending;
    } catch (const HttpError& error) {
        failure = std::current_exception();
        reason = error.message();
        ViewHelpers::instance()->showErrorSnackBar(failure);
    } catch (const MessageNotSent& notSent) {
        failure = std::current_exception();
        reason = notSentText(notSent);
        ViewHelpers::instance()->showErrorText(reason);
    } catch (...) {
        failure = std::current_exception();
        ViewHelpers::instance()->showErrorSnackBar(failure);
        inspectError(failure, "ChatWidgetMixin::submitMessage");
    }
    if (!failure) {
        // Without this the next message would carry the same forwards again. The local select
        // makes it work even if this object is gone.
        if (forwarding) select->clearForwardMessages();
        co_return;
    }
    // Nothing left: the text comes back to the composer, the forward list stays.
    if (self) Q_EMIT self->sendFailed(text, reason);
}

void ChatWidgetMixin::submit(const QString& text) {
    fireAndForget(submitMessage(text), "ChatWidgetMixin::submitMessage");
}

QCoro::Task<> ChatWidgetMixin::submitEditMessage(QString text) {
    const QPointer<ChatWidgetMixin> self(this);
    const QPointer<ChatCubitMixin> conversation = m_conversation;
    if (!m_editingMessage || !conversation) co_return;
    // Copied because the edit can change during the wait below.
    const qint64 id = m_editingMessage->id;
    setPending(true);
    try {
        QCoro::Task<> saving = conversation->updateMessage(std::move(text), id);
        co_await saving;
    } catch (...) {
        if (self) self->setPending(false);
        throw;
    }
    if (!self) co_return;
    self->setPending(false);
    // The edit may have been cancelled or replaced during the save: saving message 5 must not
    // close an edit of message 8 opened since.
    if (self->m_editingMessage && self->m_editingMessage->id == id) {
        self->m_editingMessage.reset();
        Q_EMIT self->editingChanged();
    }
    Q_EMIT self->editFinished();
}

void ChatWidgetMixin::submitEdit(const QString& text) {
    // Captures nothing on purpose: the closure dies when submitEdit returns, while parameters are
    // copied into the coroutine and outlive the wait.
    const auto saveShowingFailure = [](QPointer<ChatWidgetMixin> self,
                                       QString text) -> QCoro::Task<> {
        try {
            QCoro::Task<> saving = self->submitEditMessage(std::move(text));
            co_await saving;
        } catch (const HttpError&) {
            // The edit stays open with its text; the page's snackbar says why.
            ViewHelpers::instance()->showErrorSnackBar(std::current_exception());
        }
    };
    fireAndForget(saveShowingFailure(QPointer<ChatWidgetMixin>(this), text),
                  "ChatWidgetMixin::submitEditMessage");
}

// Searches from the end of the model's list, so with senders 7, 9, 7, 9 and user 7 the third
// message is taken. A negative id matches nobody. True means an edit was started, not that its
// fetch succeeded.
bool ChatWidgetMixin::editLastOwnMessage(double myUserId) {
    if (!m_conversation || !m_conversation->messagesModel() || myUserId < 0) return false;
    const QList<MessageEntity>& messages = m_conversation->messagesModel()->messages();
    for (auto it = messages.crbegin(); it != messages.crend(); ++it) {
        if (it->senderId != qint64(myUserId)) continue;
        edit(double(it->id));
        return true;
    }
    return false;
}

QCoro::Task<> ChatWidgetMixin::onPaste() {
    if (!m_pasteCapture) co_return;
    const QPointer<ChatWidgetMixin> self(this);
    const auto capture = m_pasteCapture;
    QCoro::Task<PasteCapture> capturing = capture->captureNow();
    const PasteCapture captured = co_await capturing;
    if (self) {
        self->handleCaptured(captured);
        co_return;
    }
    // The screen is gone: what was written out for it goes too.
    if (const auto* files = std::get_if<QList<PickedFile>>(&captured)) {
        for (const PickedFile& file : *files)
            if (file.temporaryFolder) QDir(*file.temporaryFolder).removeRecursively();
    }
}

void ChatWidgetMixin::paste() {
    fireAndForget(onPaste(), "ChatWidgetMixin::paste");
}

// Text goes out by signal and files go to the conversation's upload; any other content is only
// logged.
void ChatWidgetMixin::handleCaptured(const PasteCapture& captured) {
    if (const auto* text = std::get_if<QString>(&captured)) {
        Q_EMIT pasteText(*text);
        return;
    }
    const auto* files = std::get_if<QList<PickedFile>>(&captured);
    if (!files) {
        qInfo("the clipboard holds nothing to paste");
        return;
    }
    if (m_conversation) {
        m_conversation->uploadEach(*files);
        return;
    }
    // With no conversation to upload to, nothing will use the temporary folders, so they are
    // deleted here. Files without such a folder are left untouched.
    for (const PickedFile& file : *files)
        if (file.temporaryFolder) QDir(*file.temporaryFolder).removeRecursively();
}
