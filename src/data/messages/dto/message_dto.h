#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include "core/enums/message_type.h"
#include "core/utils/json_reader.h"
#include "data/messages/dto/reaction_dto.h"
#include "domain/messages/entities/display_recipient.h"
#include "domain/messages/entities/message_entity.h"

// The server's message object, read strictly; keys the client does not use are ignored.
struct MessageDto {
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
    QList<ReactionDto> reactions;
    qint64 recipientKey = 0;

    static MessageDto fromJson(const JsonValue& value);
    QJsonObject toJson() const;
    MessageEntity toEntity() const&;
    // Moves the texts and lists instead of sharing them: pages convert thousands at once.
    MessageEntity toEntity() &&;

    bool operator==(const MessageDto&) const = default;
};
