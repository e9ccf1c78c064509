/*
 * Derives answers from a chat list state: the own chat, the unread mentions and the chats to show.
 * Each is computed from the fields on every call, so nothing cached can go stale.
 */
#include "features/chat_list/messenger_state.h"

std::optional<qint64> MessengerState::mySelfChatId() const {
    if (!selfUser) return std::nullopt;
    for (const ChatEntity& chat : chats) {
        if (chat.memberIds && chat.memberIds->size() == 1 &&
            chat.memberIds->first() == selfUser->userId)
            return chat.chatId;
    }
    return std::nullopt;
}

int MessengerState::mentionsUnreadCount() const {
    int count = 0;
    messages.forEach([&count](const MessageEntity& message) {
        if (message.isUnread() && message.isMentioned()) ++count;
    });
    return count;
}

QList<ChatEntity> MessengerState::visibleChats() const {
    // An active search wins even with no hits: an empty result shows no chats, not the folder's.
    if (filteredChats) return *filteredChats;
    if (!filteredChatIds) return chats;
    QList<ChatEntity> visible;
    for (const ChatEntity& chat : chats) {
        if (filteredChatIds->contains(chat.chatId)) visible.append(chat);
    }
    return visible;
}

const MessengerState& MessengerState::initial() {
    static const MessengerState state;
    return state;
}
