#pragma once

#include <QList>

#include <optional>

#include "domain/messages/entities/message_anchor.h"
#include "domain/messages/entities/message_narrow_entity.h"

// A page of messages: up to numBefore and numAfter messages around the anchor among those that
// match every narrow term.
struct MessagesRequestEntity {
    std::optional<MessageAnchor> anchor;
    // None: no filter.
    std::optional<QList<MessageNarrowEntity>> narrow;
    qint64 numBefore = 0;
    qint64 numAfter = 0;
    // Ask for HTML; otherwise the raw Markdown comes back.
    bool renderHtml = false;
    // Carried but never sent: requests always say false.
    bool gravatarOnClient = false;
    bool includeAnchor = false;
    std::optional<QList<qint64>> idList;

    bool operator==(const MessagesRequestEntity&) const = default;
};
