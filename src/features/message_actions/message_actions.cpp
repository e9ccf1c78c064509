/*
 * Runs the actions of a message's menu against the cubits it was given. The invokable methods
 * start coroutines and return at once, so the menu can close while a request is still running. For
 * that reason each coroutine holds its own shared pointer to the messages cubit and a QPointer to
 * this object, and touches the object after a wait only through that pointer. HTTP failures of
 * reactions and deletions meet in reportHttpFailure.
 */
#include "features/message_actions/message_actions.h"

#include <QClipboard>
#include <QGuiApplication>

#include "core/config/app_constants.h"
#include "core/http/http_error.h"
#include "core/utils/async_guard.h"
#include "core/views/view_helpers.h"
#include "features/messages/messages_cubit.h"
#include "features/messages/messages_select_cubit.h"
#include "i18n/locale_settings.h"
#include "i18n/translations.h"

// The mixin base is initialized before the members, so it reads its two pointers from the
// dependencies before they are moved away in the last step.
MessageActions::MessageActions(MessageEntity message, Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , OpenChatMixin(dependencies.messenger, dependencies.router)
    , m_message(std::move(message))
    , m_dependencies(std::move(dependencies)) {}

bool MessageActions::isStarred() const {
    return m_message.flags && m_message.flags->contains(QStringLiteral("starred"));
}

// False as long as the signed-in user is not known, so the message then counts as someone else's.
bool MessageActions::isMyMessage() const {
    if (!messenger()) return false;
    const auto& self = messenger()->state().selfUser;
    return self && self->userId == m_message.senderId;
}

QVariantList MessageActions::quickReactions() {
    QVariantList reactions;
    // The name loses its colons, so ":smile:" becomes "smile"; the code is passed on unchanged.
    for (const UnicodeEmojiDisplay& emoji : AppConstants::popularEmojis())
        reactions.append(
            QVariantMap{{QStringLiteral("name"), QString(emoji.emojiName).remove(QLatin1Char(':'))},
                        {QStringLiteral("code"), emoji.emojiCode}});
    return reactions;
}

void MessageActions::react(const QString& emojiName) {
    fireAndForget(addReaction(emojiName), "MessageActions::react");
}

// The message id is read before the first suspension, while this object still exists. Only
// HttpError is handled here; other exceptions travel on to whoever holds the task.
QCoro::Task<> MessageActions::addReaction(QString emojiName) {
    const QPointer<MessageActions> self(this);
    const auto messages = m_dependencies.messages;
    try {
        QCoro::Task<> adding = messages->addEmojiReaction(m_message.id, std::move(emojiName));
        co_await adding;
    } catch (const HttpError&) {
        reportHttpFailure(self, std::current_exception());
    }
}

void MessageActions::toggleStar() {
    const auto messages = m_dependencies.messages;
    // The direction follows the flags the copied message carries, not a fresh look at the server.
    if (isStarred())
        fireAndForget(messages->removeStarredFlag(m_message.id), "MessageActions::toggleStar");
    else
        fireAndForget(messages->addStarredFlag(m_message.id), "MessageActions::toggleStar");
}

void MessageActions::copy(const QString& selectedText) {
    fireAndForget(copyText(selectedText), "MessageActions::copy");
}

QCoro::Task<> MessageActions::copyText(QString selectedText) {
    const QPointer<MessageActions> self(this);
    QString text = selectedText;
    // Trimming serves the test alone: a selection of "  " leads to the fetch, while " word " is
    // copied with its spaces.
    if (selectedText.trimmed().isEmpty()) {
        const auto messages = m_dependencies.messages;
        try {
            QCoro::Task<MessageEntity> fetching = messages->getMessageById(m_message.id);
            const MessageEntity fetched = co_await fetching;
            text = fetched.content.toString();
        } catch (...) {
            // Nothing is copied; the fetch has been inspected already.
            co_return;
        }
    }
    // The clipboard belongs to the application, so the text is still set when the menu has gone
    // during the fetch; only the signal needs the object.
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(text);
    if (self) Q_EMIT self->copied();
}

void MessageActions::deleteMessage() {
    fireAndForget(remove(), "MessageActions::deleteMessage");
}

QCoro::Task<> MessageActions::remove() {
    const QPointer<MessageActions> self(this);
    const auto messages = m_dependencies.messages;
    try {
        QCoro::Task<> deleting = messages->deleteMessage(m_message.id);
        co_await deleting;
    } catch (const HttpError&) {
        reportHttpFailure(self, std::current_exception());
    }
}

void MessageActions::select() {
    m_dependencies.select->setSelectMode(true, m_message);
}

void MessageActions::openInChat(double windowWidth) {
    // Both conditions are needed before the id is dereferenced. A stream message without an id
    // falls through to the recipients' path.
    if (m_message.type == MessageType::stream && m_message.streamId) {
        openChannel(windowWidth, *m_message.streamId, m_message.subject, std::nullopt,
                    m_message.id);
        return;
    }
    // A direct chat is opened by the ids of its recipients along with the recipient key; the
    // message id goes with them, as it does for a channel.
    QList<qint64> userIds;
    for (const RecipientEntity& recipient : m_message.displayRecipient.recipients())
        userIds.append(recipient.userId);
    openChat(windowWidth, m_message.recipientKey, userIds, std::nullopt, m_message.id);
}

// Static, because the object may no longer exist: the text goes to the shared view helper first,
// and the signal follows only if the object is still alive. The exception pointer must be taken
// inside the catch block that calls this.
void MessageActions::reportHttpFailure(QPointer<MessageActions> self, std::exception_ptr error) {
    // The menu that asked is usually gone by now: the page's snackbar tells the user.
    const QString text = errorSnackBarText(error, t());
    ViewHelpers::instance()->showErrorText(text);
    if (self) Q_EMIT self->failed(text);
}
