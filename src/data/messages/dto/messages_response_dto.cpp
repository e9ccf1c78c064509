/*
 * Reads a page of messages and converts it into the domain entity, message by message. The caller
 * supplies the organization id, which the JSON does not contain.
 */
#include "data/messages/dto/messages_response_dto.h"

MessagesResponseDto MessagesResponseDto::fromJson(const JsonValue& value) {
    const JsonReader r(value);
    MessagesResponseDto dto;
    dto.result = r.required<QString>("result");
    dto.msg = r.required<QString>("msg");
    dto.messages = r.required<QList<MessageDto>>("messages");
    dto.anchor = r.optional<qint64>("anchor");
    // A fetch by ids answers without them.
    dto.reachedOldest = r.optional<bool>("found_oldest").value_or(false);
    dto.reachedNewest = r.optional<bool>("found_newest").value_or(false);
    return dto;
}

// Works on a copy, so this page keeps its messages; prefer the && form when the page is no longer
// needed.
MessagesResponseEntity MessagesResponseDto::toEntity(std::optional<qint64> organizationId) const& {
    return MessagesResponseDto(*this).toEntity(organizationId);
}

MessagesResponseEntity MessagesResponseDto::toEntity(std::optional<qint64> organizationId) && {
    MessagesResponseEntity entity;
    entity.messages.reserve(messages.size());
    for (auto& message : messages) entity.messages.append(std::move(message).toEntity());
    // Drops the emptied messages, so the DTO is left with an empty list rather than with
    // moved-from entries.
    messages.clear();
    entity.reachedOldest = reachedOldest;
    entity.reachedNewest = reachedNewest;
    entity.anchor = anchor;
    entity.organizationId = organizationId;
    return entity;
}
