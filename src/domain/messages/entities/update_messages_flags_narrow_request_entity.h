#pragma once

#include <QList>

#include "domain/messages/entities/message_anchor.h"
#include "domain/messages/entities/message_narrow_entity.h"

// Marks as read everything that matches the narrow from the anchor on.
struct UpdateMessagesFlagsNarrowRequestEntity {
    MessageAnchor anchor;
    QList<MessageNarrowEntity> narrow;

    bool operator==(const UpdateMessagesFlagsNarrowRequestEntity&) const = default;
};
