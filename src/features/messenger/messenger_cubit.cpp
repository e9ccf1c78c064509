#include "features/messenger/messenger_cubit.h"

void MessengerCubit::publish(MessengerState state) {
    const bool chatsChanged = state.chats.size() != m_state.chats.size();
    m_state = std::move(state);
    Q_EMIT stateChanged(m_state);
    if (chatsChanged) Q_EMIT ChatListAccess::chatsChanged();
}

void MessengerCubit::selectChat(const ChatEntity& chat, std::optional<QString> selectedTopic,
                                std::optional<qint64> focusedMessageId) {
    MessengerState next = m_state;
    next.selectedChat = chat;
    next.selectedTopic = std::move(selectedTopic);
    next.focusedMessageId = focusedMessageId;
    publish(std::move(next));
}

void MessengerCubit::openChatFromMessage(const MessageEntity& message) {
    for (const ChatEntity& chat : m_state.chats) {
        if (chat.chatId == message.recipientKey) {
            selectChat(chat, message.subject, std::nullopt);
            return;
        }
    }
    MessengerState next = m_state;
    const ChatEntity chat = ChatEntity::createChatFromMessage(message);
    next.chats.append(chat);
    next.selectedChat = chat;
    next.selectedTopic = message.subject;
    next.focusedMessageId.reset();
    publish(std::move(next));
}

QCoro::Task<> MessengerCubit::addChannelById(qint64) {
    co_return;
}
