#pragma once

#include <QList>

#include "domain/channels/entities/stream_entity.h"
#include "domain/common/entities/response_entity.h"

// These answers have no value equality; the deleted operators keep a comparison from falling
// back to ResponseEntity's comparison of the message alone.

struct ChannelByIdResponseEntity : ResponseEntity {
    StreamEntity stream;

    bool operator==(const ChannelByIdResponseEntity&) const = delete;
};

struct ChannelMembersResponseEntity : ResponseEntity {
    QList<qint64> subscribers;

    bool operator==(const ChannelMembersResponseEntity&) const = delete;
};

struct UpdateSubscriptionResponseEntity : ResponseEntity {
    bool operator==(const UpdateSubscriptionResponseEntity&) const = delete;
};
