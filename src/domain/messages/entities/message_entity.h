#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include "core/enums/message_type.h"
#include "core/utils/json_reader.h"
#include "domain/messages/entities/display_recipient.h"
#include "domain/messages/entities/reaction_details.h"
#include "domain/messages/entities/reaction_entity.h"

// The values MessageEntity::copyWith may replace; an absent one keeps the old value.
struct MessageEntityChanges {
    std::optional<QString> avatarUrl{};
    std::optional<QString> content{};
    std::optional<QStringList> flags{};
    std::optional<QList<ReactionEntity>> reactions{};
};

// One message as the system shows it.
struct MessageEntity {
    qint64 id = 0;
    bool isMeAction = false;
    std::optional<QString> avatarUrl;
    Utf8Text content;
    qint64 senderId = 0;
    QString senderFullName;
    DisplayRecipient displayRecipient;
    std::optional<QStringList> flags;
    MessageType type = MessageType::stream;
    std::optional<qint64> streamId;
    QString subject;
    qint64 timestamp = 0;
    QList<ReactionEntity> reactions;
    // The server's recipient_id: the chat the message belongs to.
    qint64 recipientKey = 0;

    MessageEntity copyWith(MessageEntityChanges changes) const;

    bool isUnread() const;
    bool isMentioned() const;
    // The sending time in the local time zone.
    QDateTime messageDate() const;
    // The channel name, the names of a group conversation, else the sender's name. Throws
    // DisplayRecipientStateError when the recipient does not fit the type.
    QString displayTitle() const;
    AggregatedReactions aggregatedReactions() const;
    // The message quoted for forwarding, after a silent mention of its author.
    QString makeForwardedContent() const;

    // The placeholder that loading skeletons draw.
    static MessageEntity fake(std::optional<QString> content = std::nullopt, bool isMe = false);

    // The system's own JSON form (notification payloads), with the server's key names.
    QJsonObject toJson() const;
    static MessageEntity fromJson(const JsonValue& value);

    // Every field but senderFullName.
    bool operator==(const MessageEntity& other) const;
};
