#pragma once

#include <QList>
#include <QString>

#include <optional>

#include "core/utils/json_reader.h"
#include "data/messages/dto/message_dto.h"
#include "domain/messages/entities/messages_response_entity.h"

// The answer of GET /messages.
struct MessagesResponseDto {
    QString result;
    QString msg;
    QList<MessageDto> messages;
    std::optional<qint64> anchor;
    // "" when read; the data source sets the base address the request went to.
    QString baseUrl;
    bool reachedOldest = false;
    bool reachedNewest = false;

    static MessagesResponseDto fromJson(const JsonValue& value);
    MessagesResponseEntity toEntity(std::optional<qint64> organizationId) const&;
    // Moves the messages out: a page may hold thousands.
    MessagesResponseEntity toEntity(std::optional<qint64> organizationId) &&;

    bool operator==(const MessagesResponseDto&) const = default;
};
