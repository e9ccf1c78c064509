/*
 * Builds ready-made entities with fixed texts and times, so that a test states only the ids, topic
 * or names it cares about. Messages are filled field by field, and chatOf derives a chat from such
 * a message. The recipientKey set in a message is what ties it to its chat.
 */
#pragma once

#include <QList>
#include <QString>

#include "domain/chats/entities/chat_entity.h"
#include "domain/messages/entities/message_entity.h"
#include "domain/organizations/entities/organization_entity.h"

// Small messages and chats for the notification tests.
namespace notification_fixtures {

// The default sender 7 is not the user, who has id 1 in directMessage, so a message comes from
// someone else unless the test says otherwise.
inline MessageEntity channelMessage(qint64 id, qint64 channelId, const QString& topic,
                                    qint64 senderId = 7) {
    MessageEntity message;
    message.id = id;
    message.content = QStringLiteral("<p>lunch?</p>");
    message.senderId = senderId;
    message.senderFullName = QStringLiteral("Ann Lee");
    message.displayRecipient = StreamDisplayRecipient{QStringLiteral("general")};
    message.type = MessageType::stream;
    message.streamId = channelId;
    message.subject = topic;
    message.timestamp = 1700000000;
    // The offset keeps chat ids apart from small channel ids, so mixing the two up shows in a
    // test: channel 5 has chat 1005.
    message.recipientKey = 1000 + channelId;
    return message;
}

// A direct message between the user (id 1) and the others named; the chat id is `chatId`.
inline MessageEntity directMessage(qint64 id, qint64 chatId, QList<RecipientEntity> others,
                                   qint64 senderId = 7) {
    MessageEntity message;
    message.id = id;
    message.content = QStringLiteral("<p>hi</p>");
    message.senderId = senderId;
    message.senderFullName = QStringLiteral("Ann Lee");
    // The user is put first and must not be repeated in `others`; one other person gives two
    // recipients.
    QList<RecipientEntity> recipients{{1, QStringLiteral("me@example.com"), QStringLiteral("Me")}};
    recipients.append(others);
    message.displayRecipient = DirectMessageRecipients{recipients};
    message.type = MessageType::private_;
    message.timestamp = 1700000000;
    message.recipientKey = chatId;
    return message;
}

inline RecipientEntity person(qint64 id, const QString& name) {
    // The address is the name in lower case, spaces kept, so single-word names suit best.
    return {id, name.toLower() + QStringLiteral("@example.com"), name};
}

inline ChatEntity chatOf(const MessageEntity& message, bool muted = false) {
    ChatEntity chat = ChatEntity::createChatFromMessage(message);
    // Set afterwards, as the chat is made from the message alone and the mute state is the test's
    // choice.
    chat.isMuted = muted;
    return chat;
}

inline OrganizationEntity organization(qint64 id) {
    OrganizationEntity organization;
    organization.id = id;
    // Name and base URL both carry the id, so organizations with different ids differ in both: id
    // 3 is "Org 3".
    organization.name = QStringLiteral("Org %1").arg(id);
    organization.baseUrl = QStringLiteral("https://org%1.example.com").arg(id);
    return organization;
}
}  // namespace notification_fixtures
