/*
 * Narrows the messenger's chats to those a tab and a query allow, and fetches the messages to be
 * forwarded. Filtering replaces m_state and publishes it; forward leaves m_state alone and puts
 * its result into the shared MessagesSelectCubit. The organization is compared both before and
 * after the fetch, since the selected one can change while the coroutine is suspended.
 */
#include "features/forwarding/forward_message_cubit.h"

#include <QHash>
#include <QPointer>

#include "core/config/app_constants.h"
#include "features/messages/messages_cubit.h"
#include "features/messages/messages_select_cubit.h"

ForwardMessageCubit::ForwardMessageCubit(std::shared_ptr<MessagesCubit> messages,
                                         std::shared_ptr<MessagesSelectCubit> messagesSelect,
                                         QObject* parent)
    : QObject(parent)
    , m_messages(std::move(messages))
    , m_messagesSelect(std::move(messagesSelect)) {}

QList<ChatEntity> ForwardMessageCubit::chatsOfTab(const MessengerState& messenger, int tabIndex) {
    // With three folders, tabs 1 and 2 filter, while -1, 0 and 3 return the full list.
    if (tabIndex <= 0 || tabIndex >= messenger.folders.size()) return messenger.chats;
    const QSet<qint64>& items = messenger.folders.at(tabIndex).folderItems;
    QList<ChatEntity> chats;
    for (const ChatEntity& chat : messenger.chats)
        if (items.contains(chat.chatId)) chats.append(chat);
    return chats;
}

// Only the titles are lower-cased here, so the caller must pass a lower-cased query: "Ann" would
// match nothing, "ann" matches "Anna". An empty query matches every title.
void ForwardMessageCubit::applyChatFilter(const QList<ChatEntity>& chats, const QString& query) {
    ForwardMessageState shown;
    shown.isSuccess = true;
    for (const ChatEntity& chat : chats)
        if (chat.displayTitle.toLower().contains(query)) shown.chats.append(chat);
    m_state = std::move(shown);
    Q_EMIT stateChanged(m_state);
}

QCoro::Task<QList<MessageEntity>> ForwardMessageCubit::forward(
    QList<qint64> selectedIds, std::optional<qint64> messageId,
    std::optional<qint64> sourceOrganizationId) {
    // These copies keep both cubits alive during the fetch. Nothing after the suspension reads a
    // member, so the coroutine can finish even if this object is destroyed.
    const auto messages = m_messages;
    const auto messagesSelect = m_messagesSelect;
    // The fetch goes to the selected organization's server: ids of another organization's
    // messages would name other messages there.
    if (!sourceOrganizationId || sourceOrganizationId != AppConstants::selectedOrganizationId)
        throw ForwardRefusedError("The messages belong to another organization");
    // A missing organization id has been refused above like a foreign one. With neither a
    // selection nor a messageId the list stays empty and is stored that way.
    QList<MessageEntity> ordered;
    if (!selectedIds.isEmpty()) {
        QCoro::Task<QList<MessageEntity>> fetching = messages->getMessagesListByIds(selectedIds);
        const QList<MessageEntity> answer = co_await fetching;
        // Ids the answer lacks are skipped: a selection of 7, 3, 5 answered with 3 and 7 gives 7,
        // 3.
        QHash<qint64, MessageEntity> byId;
        for (const MessageEntity& message : answer) byId.insert(message.id, message);
        // The server answers in id order; the forward list keeps the order of the selection.
        for (qint64 id : std::as_const(selectedIds))
            if (const auto found = byId.constFind(id); found != byId.constEnd())
                ordered.append(*found);
    } else if (messageId) {
        QCoro::Task<MessageEntity> fetching = messages->getMessageById(*messageId);
        MessageEntity message = co_await fetching;
        ordered.append(std::move(message));
    }
    if (AppConstants::selectedOrganizationId != sourceOrganizationId)
        throw ForwardRefusedError("The organization changed while the messages were fetched");
    messagesSelect->setForwardMessages(ordered);
    co_return ordered;
}
