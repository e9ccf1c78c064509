/*
 * Drives the forwarding dialog from opening to the chosen conversation. The messenger's state, the
 * tab and the query meet in refilter, which has the cubit publish a filtered list that then fills
 * the list model. Choosing a row runs forwardToChat or forwardToTopic; both wait for store to
 * fetch the messages and open the conversation only if that succeeded. start has to come first, as
 * messenger updates are ignored until then. m_forwarding keeps a second choice out while a fetch
 * runs, and the coroutines check a QPointer after each wait because the dialog may be gone.
 */
#include "features/forwarding/forward_message_dialog.h"

#include <QPointer>

#include "core/config/app_constants.h"
#include "core/http/http_error.h"
#include "core/utils/async_guard.h"
#include "core/views/view_helpers.h"
#include "features/chat_list/chat_list_model.h"
#include "features/chat_list/messenger_cubit.h"
#include "features/messages/messages_select_cubit.h"
#include "i18n/locale_settings.h"
#include "i18n/translations.h"

// Members are initialised in declaration order, m_cubit before m_select, so messagesSelect is
// copied first and moved afterwards. Swapping the two declarations would hand the cubit an empty
// pointer.
ForwardMessageDialog::ForwardMessageDialog(MessengerCubit* messenger, Router* router,
                                           std::shared_ptr<MessagesCubit> messages,
                                           std::shared_ptr<MessagesSelectCubit> messagesSelect,
                                           QObject* parent)
    : QObject(parent)
    , OpenChatMixin(messenger, router)
    , m_cubit(std::move(messages), messagesSelect)
    , m_select(std::move(messagesSelect))
    , m_chats(new ChatListModel(nullptr, this)) {
    // The model gets its rows before changed() goes out, so a view reacting to the signal already
    // finds the new list.
    connect(&m_cubit, &ForwardMessageCubit::stateChanged, this, [this] {
        m_chats->apply(m_cubit.state().chats);
        Q_EMIT changed();
    });
    if (messenger)
        connect(messenger, &MessengerCubit::stateChanged, this,
                &ForwardMessageDialog::onMessengerState);
}

// The count is the one taken in start; later changes to the selection do not alter the title.
QString ForwardMessageDialog::title() const {
    const Translations& texts = t();
    return m_selectedCount > 0 ? texts.contextMenu().forwardCount(m_selectedCount)
                               : texts.contextMenu().forward();
}

QStringList ForwardMessageDialog::tabs() const {
    QStringList titles;
    if (!messenger()) return titles;
    // Titles stay aligned with folder indexes, which chooseTab and chatsOfTab rely on. The first
    // folder shows the translated "all" label instead of its own title, matching tab 0, which
    // lists every chat.
    for (const FolderEntity& folder : messenger()->state().folders)
        titles.append(titles.isEmpty() ? t().folders().all() : folder.title);
    return titles;
}

void ForwardMessageDialog::start(qint64 messageId) {
    if (m_started) return;
    m_started = true;
    // A selection wins over the message whose menu opened the dialog; a forward list waiting
    // outside selection mode does not.
    if (messageId >= 0) m_messageId = messageId;
    // Recorded even when no message was given, because it is also the fallback for an empty
    // selection below.
    m_messageOrganizationId = AppConstants::selectedOrganizationId;
    if (m_select->isSelectMode()) {
        for (const MessageEntity& message : m_select->selectedMessages())
            m_openedIds.append(message.id);
        m_openedOrganizationId = m_select->listOrganizationId();
    }
    // Selection mode may be on with nothing ticked; the single message is then what gets
    // forwarded, so its organization applies.
    if (m_openedIds.isEmpty()) m_openedOrganizationId = m_messageOrganizationId;
    m_selectedCount = int(m_openedIds.size());
    if (messenger()) m_tabIndex = messenger()->state().selectedFolderIndex;
    // This publishes the first list and so turns loaded true; without a messenger it does nothing
    // and loaded stays false.
    refilter();
}

void ForwardMessageDialog::setQuery(const QString& text) {
    // Lower-casing here meets what applyChatFilter expects of its query. "ann" followed by " ANN "
    // compares equal and causes no new filtering.
    const QString query = text.trimmed().toLower();
    if (query == m_query) return;
    m_query = query;
    refilter();
}

void ForwardMessageDialog::chooseTab(int index) {
    if (index == m_tabIndex) return;
    m_tabIndex = index;
    refilter();
}

void ForwardMessageDialog::onMessengerState() {
    if (!m_started) return;
    // Folders can disappear while the dialog is open: with tab 3 chosen and three folders left,
    // the valid indexes end at 2, so the dialog falls back to all chats.
    if (m_tabIndex >= messenger()->state().folders.size()) m_tabIndex = 0;
    refilter();
}

void ForwardMessageDialog::refilter() {
    if (!messenger()) return;
    m_cubit.applyChatFilter(ForwardMessageCubit::chatsOfTab(messenger()->state(), m_tabIndex),
                            m_query);
}

// The pointer leads into the cubit's state and is valid only until the next filtering replaces
// that list, so callers must copy what they need before a co_await. A chat hidden by the tab or
// the query gives null.
const ChatEntity* ForwardMessageDialog::shownChat(qint64 chatId) const {
    for (const ChatEntity& chat : m_cubit.state().chats)
        if (chat.chatId == chatId) return &chat;
    return nullptr;
}

void ForwardMessageDialog::toggleExpanded(qint64 chatId) {
    const ChatEntity* chat = shownChat(chatId);
    if (!chat || !chat->channelId) return;
    // The model is read by row, not by chat id, so the row has to be found before its expanded
    // flag can be inverted.
    const int row = [&] {
        for (int r = 0; r < m_chats->rowCount(); ++r)
            if (m_chats->chatAt(r).chatId == chatId) return r;
        return -1;
    }();
    const bool expanded = !m_chats->data(m_chats->index(row), ChatListModel::ExpandedRole).toBool();
    m_chats->setExpanded(chatId, expanded);
    // Topics are requested only on opening, and both an absent and an empty list lead to a
    // request.
    if (expanded && (!chat->topics || chat->topics->isEmpty()) && messenger())
        fireAndForget(messenger()->getChannelTopics(*chat->channelId),
                      "ForwardMessageDialog::toggleExpanded");
}

bool ForwardMessageDialog::topicsLoaded(qint64 chatId) const {
    const ChatEntity* chat = shownChat(chatId);
    // A list that is present but empty counts as loaded.
    return chat && chat->topics;
}

QVariantList ForwardMessageDialog::topicsOf(qint64 chatId) const {
    const ChatEntity* chat = shownChat(chatId);
    if (!chat || !chat->topics) return {};
    QVariantList rows;
    for (const TopicEntity& topic : *chat->topics)
        rows.append(
            QVariantMap{{QStringLiteral("topicName"), topic.topicName},
                        {QStringLiteral("lastMessageSenderName"), topic.lastMessageSenderName},
                        {QStringLiteral("lastMessagePreview"), topic.lastMessagePreview},
                        {QStringLiteral("unreadCount"), int(topic.unreadMessages.size())}});
    return rows;
}

void ForwardMessageDialog::chooseChat(qint64 chatId) {
    fireAndForget(forwardToChat(chatId), "ForwardMessageDialog::chooseChat");
}

void ForwardMessageDialog::chooseTopic(qint64 chatId, const QString& topicName) {
    fireAndForget(forwardToTopic(chatId, topicName), "ForwardMessageDialog::chooseTopic");
}

QCoro::Task<bool> ForwardMessageDialog::store(QList<qint64> selectedIds,
                                              std::optional<qint64> messageId,
                                              std::optional<qint64> organizationId) {
    const QPointer<ForwardMessageDialog> self(this);
    // Set before the first suspension: the task starts running when it is called, so a second
    // click already finds the flag up.
    m_forwarding = true;
    Q_EMIT changed();
    bool stored = false;
    try {
        QCoro::Task<QList<MessageEntity>> forwarding =
            m_cubit.forward(std::move(selectedIds), messageId, organizationId);
        co_await forwarding;
        stored = true;
    } catch (const HttpError&) {
        // After the wait the dialog may no longer exist, so signals and members are reached only
        // through the checked pointer.
        if (self) Q_EMIT self->failed(errorSnackBarText(std::current_exception(), t()));
    } catch (const ForwardRefusedError&) {
        // Nothing went out; the user is told it did not work.
        inspectError(std::current_exception(), "ForwardMessageDialog::store");
        if (self) Q_EMIT self->failed(errorSnackBarText(std::current_exception(), t()));
    }
    if (self) {
        self->m_forwarding = false;
        Q_EMIT self->changed();
    }
    co_return stored;
}

QCoro::Task<> ForwardMessageDialog::forwardToChat(qint64 chatId) {
    const ChatEntity* shown = shownChat(chatId);
    // A channel row itself forwards nothing: its topics do.
    if (m_forwarding || !shown || shown->channelId) co_return;
    // A messenger update during the fetch replaces the list that shown points into, so the chat is
    // copied before the wait.
    const ChatEntity chat = *shown;
    const QPointer<ForwardMessageDialog> self(this);
    QCoro::Task<bool> storing = store(m_openedIds, m_messageId, m_openedOrganizationId);
    const bool stored = co_await storing;
    // After a failed store the dialog stays open, so another chat can be chosen.
    if (!self || !stored) co_return;
    // A narrow window's conversation page gives way to the chosen one.
    openChat(m_windowWidth, chat.chatId, chat.memberIds.value_or(QList<qint64>()),
             chat.oldestUnreadMessageId(), std::nullopt, true);
    Q_EMIT closeRequested();
}

// topicName is taken by value because the coroutine can outlive the string its caller holds.
QCoro::Task<> ForwardMessageDialog::forwardToTopic(qint64 chatId, QString topicName) {
    const ChatEntity* shown = shownChat(chatId);
    if (m_forwarding || !shown || !shown->channelId) co_return;
    const qint64 channelId = *shown->channelId;
    // A topic forwards the selection as it is now.
    QList<qint64> ids;
    // The organization must match what is sent: the message's own by default, the selection's once
    // at least one id is collected. Selection mode with nothing ticked therefore still forwards
    // the single message.
    std::optional<qint64> organizationId = m_messageOrganizationId;
    if (m_select->isSelectMode()) {
        for (const MessageEntity& message : m_select->selectedMessages()) ids.append(message.id);
        if (!ids.isEmpty()) organizationId = m_select->listOrganizationId();
    }
    const QPointer<ForwardMessageDialog> self(this);
    QCoro::Task<bool> storing = store(ids, m_messageId, organizationId);
    const bool stored = co_await storing;
    if (!self) co_return;
    if (stored) openChannel(m_windowWidth, channelId, topicName, std::nullopt, std::nullopt, true);
    // The close request follows a failed store too; store has emitted its failure text by then.
    Q_EMIT closeRequested();
}
