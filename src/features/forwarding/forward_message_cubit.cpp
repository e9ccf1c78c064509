#include "features/forwarding/forward_message_cubit.h"

#include <QHash>
#include <QPointer>

#include "core/config/app_constants.h"
#include "features/messages/messages_select_cubit.h"

ForwardMessageCubit::ForwardMessageCubit(std::shared_ptr<GetMessagesUseCase> getMessages,
                                         std::shared_ptr<MessagesSelectCubit> messagesSelect,
                                         QObject* parent)
    : QObject(parent)
    , m_getMessages(std::move(getMessages))
    , m_messagesSelect(std::move(messagesSelect)) {}

QList<ChatEntity> ForwardMessageCubit::chatsOfTab(const MessengerState& messenger, int tabIndex) {
    if (tabIndex <= 0 || tabIndex >= messenger.folders.size()) return messenger.chats;
    const QSet<qint64>& items = messenger.folders.at(tabIndex).folderItems;
    QList<ChatEntity> chats;
    for (const ChatEntity& chat : messenger.chats)
        if (items.contains(chat.chatId)) chats.append(chat);
    return chats;
}

void ForwardMessageCubit::applyChatFilter(const QList<ChatEntity>& chats, const QString& query) {
    ForwardMessageState shown;
    shown.isSuccess = true;
    for (const ChatEntity& chat : chats)
        if (chat.displayTitle.toLower().contains(query)) shown.chats.append(chat);
    m_state = std::move(shown);
    Q_EMIT stateChanged(m_state);
}

QCoro::Task<QList<MessageEntity>> ForwardMessageCubit::forward(
    QList<qint64> messageIds, std::optional<qint64> sourceOrganizationId) {
    const auto getMessages = m_getMessages;
    const auto messagesSelect = m_messagesSelect;
    // The fetch goes to the selected organization's server: ids of another organization's
    // messages would name other messages there.
    if (!sourceOrganizationId || sourceOrganizationId != AppConstants::selectedOrganizationId)
        throw ForwardRefusedError("The messages belong to another organization");
    QList<MessageEntity> ordered;
    if (!messageIds.isEmpty()) {
        MessagesRequestEntity request;
        request.idList = messageIds;
        request.renderHtml = false;
        request.gravatarOnClient = false;
        QCoro::Task<MessagesResponseEntity> fetching = getMessages->call(std::move(request));
        const MessagesResponseEntity answer = co_await fetching;
        if (answer.organizationId != sourceOrganizationId ||
            AppConstants::selectedOrganizationId != sourceOrganizationId)
            throw ForwardRefusedError("The organization changed while the messages were fetched");
        QHash<qint64, MessageEntity> byId;
        for (const MessageEntity& message : answer.messages) byId.insert(message.id, message);
        // The server answers in id order; the forward list keeps the order of the selection.
        for (qint64 id : std::as_const(messageIds))
            if (const auto found = byId.constFind(id); found != byId.constEnd())
                ordered.append(*found);
    }
    messagesSelect->setForwardMessages(ordered);
    co_return ordered;
}
