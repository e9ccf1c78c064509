#pragma once

#include <QList>
#include <QString>

#include <optional>

#include "data/messages/dto/message_narrow_dto.h"
#include "domain/messages/entities/messages_request_entity.h"

// A page request in transfer form.
struct MessagesRequestDto {
    // The anchor's text; none when the request has no anchor.
    std::optional<QString> anchor;
    std::optional<QList<MessageNarrowDto>> narrow;
    qint64 numBefore = 0;
    qint64 numAfter = 0;
    bool renderHtml = false;
    // Always false: the client draws no gravatars itself.
    bool gravatarOnClient = false;
    bool includeAnchor = false;
    std::optional<QList<qint64>> idList;

    // The narrow query value: the terms' JSON text, or "null" without a narrow list.
    QString narrowJson() const;
    // The message_ids query value: the ids' compact JSON text; none without an id list.
    std::optional<QString> idListJson() const;

    bool operator==(const MessagesRequestDto&) const = default;
};

MessagesRequestDto toDto(const MessagesRequestEntity& request);
