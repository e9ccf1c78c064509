#pragma once

#include <optional>

#include "core/enums/presence_status.h"

// One entry of a user's presence: the status and when the server last saw it.
struct PresenceDetailEntity {
    PresenceStatus status = PresenceStatus::idle;
    qint64 timestamp = 0;  // seconds since the epoch
};

// A user's presence: the entry aggregated over all clients and the web client's own.
struct PresenceEntity {
    std::optional<PresenceDetailEntity> aggregated;
    std::optional<PresenceDetailEntity> website;
};
