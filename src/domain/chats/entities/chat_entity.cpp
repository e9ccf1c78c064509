/*
 * Derives chat list rows from messages. createChatFromMessage starts a row and updateLastMessage
 * folds later messages into a copy of it; the rest replaces single values or looks up unread ids
 * and the colour. The methods return new values and leave the row they are called on unchanged, so
 * the caller has to store the result.
 */
#include "domain/chats/entities/chat_entity.h"

#include "core/utils/helpers.h"

// The swap in the header lists the fields by hand, and a forgotten one would stay behind with the
// wrong row. A small field that fits into padding leaves the size unchanged, so check swap even
// when this still compiles.
static_assert(sizeof(ChatEntity) == 288, "a new field of ChatEntity belongs in its swap too");

namespace {
// One or two recipients make a one-to-one conversation, three or more a group.
bool isOneToOne(const MessageEntity& message) {
    return message.type == MessageType::private_ &&
           message.displayRecipient.recipients().size() < 3;
}

// The member of a one-to-one conversation who is not the sender, if there is one.
std::optional<RecipientEntity> otherMember(const MessageEntity& message) {
    for (const RecipientEntity& recipient : message.displayRecipient.recipients()) {
        if (recipient.userId != message.senderId) return recipient;
    }
    // Reached when no recipient differs from the sender, as in a conversation with oneself.
    return std::nullopt;
}
}  // namespace

ChatEntity ChatEntity::createChatFromMessage(const MessageEntity& message, bool isMyMessage) {
    ChatEntity chat;
    const bool direct = message.type == MessageType::private_;
    if (direct) {
        // The same limit as in isOneToOne; change both together, or the type and the title rules
        // disagree.
        chat.type = message.displayRecipient.recipients().size() < 3 ? ChatType::direct
                                                                     : ChatType::groupDirect;
        QList<qint64> members;
        for (const RecipientEntity& recipient : message.displayRecipient.recipients())
            members.append(recipient.userId);
        chat.memberIds = members;
    } else {
        chat.type = ChatType::channel;
    }
    chat.chatId = message.recipientKey;
    chat.displayTitle = message.displayTitle();
    if (direct && isOneToOne(message)) {
        // A message's avatar belongs to its sender. If user 5 writes to user 9, the row takes the
        // name of 9 and no avatar, since the message carries only that of 5. Without another
        // member, the message's own title and avatar are used.
        const auto other = isMyMessage ? otherMember(message) : std::nullopt;
        if (other) {
            chat.displayTitle = other->fullName;
        } else {
            chat.avatarUrl = message.avatarUrl;
        }
    }
    chat.lastMessageId = message.id;
    chat.lastMessagePreview = message.content.toString();
    chat.lastMessageDate = message.messageDate();
    chat.lastMessageSenderName = message.senderFullName;
    if (message.isUnread()) chat.unreadMessages.insert(message.id);
    chat.channelId = message.streamId;
    return chat;
}

ChatEntity ChatEntity::updateLastMessage(const MessageEntity& message, bool isMyMessage,
                                         bool forceUpdateLastMessage) const {
    ChatEntity chat = *this;
    // The user's own messages skip this block, which would otherwise put the user's name on a
    // one-to-one row.
    if (!isMyMessage) {
        chat.displayTitle = message.displayTitle();
        // A message without an avatar keeps the one already known.
        if (message.type == MessageType::private_ && isOneToOne(message) && message.avatarUrl)
            chat.avatarUrl = message.avatarUrl;
        if (message.isUnread()) chat.unreadMessages.insert(message.id);
    }
    const QDateTime date = message.messageDate();
    // The comparison is strict, so a message with an equal date does not replace the last one
    // unless forced. An older message arriving late can still have added its unread id above.
    if (date > lastMessageDate || forceUpdateLastMessage) {
        chat.lastMessageId = message.id;
        chat.lastMessageDate = date;
        chat.lastMessagePreview = message.content.toString();
        chat.lastMessageSenderName = message.senderFullName;
    }
    return chat;
}

ChatEntity ChatEntity::copyWith(const Changes& changes) const {
    ChatEntity chat = *this;
    // avatarUrl, colorString and topics are optional in the row too, and an absent change means
    // "keep", so copyWith cannot reset them to none.
    if (changes.avatarUrl) chat.avatarUrl = changes.avatarUrl;
    if (changes.colorString) chat.colorString = changes.colorString;
    if (changes.displayTitle) chat.displayTitle = *changes.displayTitle;
    if (changes.isMuted) chat.isMuted = *changes.isMuted;
    if (changes.isPinned) chat.isPinned = *changes.isPinned;
    if (changes.lastMessageDate) chat.lastMessageDate = *changes.lastMessageDate;
    if (changes.lastMessageId) chat.lastMessageId = *changes.lastMessageId;
    if (changes.lastMessagePreview) chat.lastMessagePreview = *changes.lastMessagePreview;
    if (changes.lastMessageSenderName) chat.lastMessageSenderName = *changes.lastMessageSenderName;
    if (changes.topics) chat.topics = changes.topics;
    if (changes.unreadMessages) chat.unreadMessages = *changes.unreadMessages;
    return chat;
}

std::optional<qint64> ChatEntity::topicFirstUnreadMessageId(const QString& topicName) const {
    // None has three causes the caller cannot tell apart: no topic list, no topic of that name, or
    // nothing unread in it.
    if (!topics) return std::nullopt;
    for (const TopicEntity& topic : *topics) {
        if (topic.topicName == topicName) return topic.firstUnreadMessageId();
    }
    return std::nullopt;
}

std::optional<qint64> ChatEntity::topicOldestUnreadMessageId(const QString& topicName) const {
    if (!topics) return std::nullopt;
    for (const TopicEntity& topic : *topics) {
        // Differs from the lookup above in the id chosen: with 9 added before 4, that one gives 9
        // and this one gives 4.
        if (topic.topicName == topicName) return topic.oldestUnreadMessageId();
    }
    return std::nullopt;
}

std::optional<quint32> ChatEntity::backgroundColor() const {
    if (!colorString) return std::nullopt;
    try {
        return parseColor(*colorString);
    } catch (const ColorFormatError&) {
        // A malformed colour counts as no colour, so one bad value does not stop the row from
        // being shown.
        return std::nullopt;
    }
}
