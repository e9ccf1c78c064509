#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

#include "core/enums/chat_type.h"
#include "core/utils/ordered_id_set.h"
#include "domain/channels/entities/topic_entity.h"
#include "domain/messages/entities/message_entity.h"

// One row of the chat list: a channel, a direct conversation or a group conversation.
struct ChatEntity {
    qint64 chatId = 0;  // the recipientKey of the chat's messages
    ChatType type = ChatType::direct;
    QString displayTitle;
    std::optional<QString> avatarUrl;  // one-to-one conversations only
    qint64 lastMessageId = 0;
    QString lastMessagePreview;  // HTML as the server gave it
    QDateTime lastMessageDate;
    OrderedIdSet unreadMessages;
    bool isPinned = false;
    bool isMuted = false;
    QString lastMessageSenderName;
    std::optional<QList<TopicEntity>> topics;
    std::optional<qint64> channelId;
    std::optional<QList<qint64>> memberIds;  // in the order of the message's recipients
    std::optional<QString> colorString;      // the channel's colour, hexadecimal

    // The values copyWith may replace; an absent one keeps the old value.
    struct Changes {
        std::optional<QString> avatarUrl{};
        std::optional<QString> colorString{};
        std::optional<QString> displayTitle{};
        std::optional<bool> isMuted{};
        std::optional<bool> isPinned{};
        std::optional<QDateTime> lastMessageDate{};
        std::optional<qint64> lastMessageId{};
        std::optional<QString> lastMessagePreview{};
        std::optional<QString> lastMessageSenderName{};
        std::optional<QList<TopicEntity>> topics{};
        std::optional<OrderedIdSet> unreadMessages{};
    };

    // A new row from one message. `isMyMessage`: the signed-in user sent it; a one-to-one row
    // then takes its title from the other member (and no avatar yet), not from the user.
    static ChatEntity createChatFromMessage(const MessageEntity& message, bool isMyMessage = false);

    // This row refreshed with another message of the chat. A message of someone else renews
    // the title (and the avatar of a one-to-one chat) and adds its id when unread; a message
    // newer than the last one (or any, when forced) becomes the last message.
    ChatEntity updateLastMessage(const MessageEntity& message, bool isMyMessage,
                                 bool forceUpdateLastMessage = false) const;

    ChatEntity copyWith(const Changes& changes) const;

    // The first unread id of the topic with exactly that name; none when there is none.
    std::optional<qint64> topicFirstUnreadMessageId(const QString& topicName) const;
    // The oldest unread message of the chat, or of its topic with exactly that name: where
    // reading begins. None when nothing there is known to be unread.
    std::optional<qint64> oldestUnreadMessageId() const { return unreadMessages.smallest(); }
    std::optional<qint64> topicOldestUnreadMessageId(const QString& topicName) const;
    // colorString as 0xAARRGGBB; none when absent or not a colour.
    std::optional<quint32> backgroundColor() const;

    bool operator==(const ChatEntity&) const = default;

    // Field by field: moving a chat through a list of hundreds swaps it past each of them.
    friend void swap(ChatEntity& a, ChatEntity& b) noexcept {
        using std::swap;
        swap(a.chatId, b.chatId);
        swap(a.type, b.type);
        a.displayTitle.swap(b.displayTitle);
        swap(a.avatarUrl, b.avatarUrl);
        swap(a.lastMessageId, b.lastMessageId);
        a.lastMessagePreview.swap(b.lastMessagePreview);
        a.lastMessageDate.swap(b.lastMessageDate);
        swap(a.unreadMessages, b.unreadMessages);
        swap(a.isPinned, b.isPinned);
        swap(a.isMuted, b.isMuted);
        a.lastMessageSenderName.swap(b.lastMessageSenderName);
        swap(a.topics, b.topics);
        swap(a.channelId, b.channelId);
        swap(a.memberIds, b.memberIds);
        swap(a.colorString, b.colorString);
    }
};

// Every member can be moved by copying its bytes: lists of chats shift rows by moving memory
// instead of swapping each chat past its neighbours field by field.
Q_DECLARE_TYPEINFO(ChatEntity, Q_RELOCATABLE_TYPE);
