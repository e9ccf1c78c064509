#pragma once

#include <QHash>
#include <QString>

#include <optional>

#include "domain/common/entities/response_entity.h"
#include "domain/users/entities/presence_entity.h"

// The presence answers carry records without value equality, so comparing them must not fall
// back to ResponseEntity's comparison of the message alone.

struct UserPresenceResponseEntity : ResponseEntity {
    PresenceEntity presence;

    bool operator==(const UserPresenceResponseEntity&) const = delete;
};

// Presences of the organization by e-mail address; a user without an entry is idle at time 0.
struct PresencesResponseEntity : ResponseEntity {
    QHash<QString, PresenceEntity> presences;

    bool operator==(const PresencesResponseEntity&) const = delete;
};

// The answer to the own presence report; the id goes back with the next report.
struct UpdatePresenceResponseEntity : ResponseEntity {
    std::optional<qint64> presenceLastUpdateId;

    bool operator==(const UpdatePresenceResponseEntity&) const = default;
};
