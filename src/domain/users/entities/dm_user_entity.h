#pragma once

#include <QSet>

#include <optional>

#include "core/enums/presence_status.h"
#include "domain/users/entities/user_entity.h"

// A user as an entry of a direct-message list. Equality is the user's: the unread ids and the
// presence take no part.
struct DmUserEntity : UserEntity {
    QSet<qint64> unreadMessages;
    PresenceStatus presenceStatus = PresenceStatus::idle;
    qint64 presenceTimestamp = 0;  // seconds since the epoch; 0 when the server gave none

    struct Changes {
        std::optional<PresenceStatus> presenceStatus{};
        std::optional<qint64> presenceTimestamp{};
        std::optional<UserStatusEntity> status{};
    };

    // Replaces what is given and keeps everything else, the unread ids included. Hides
    // UserEntity::copyWith so a status change cannot turn the entry into a plain user.
    DmUserEntity copyWith(const Changes& changes) const {
        DmUserEntity copy = *this;
        if (changes.presenceStatus) copy.presenceStatus = *changes.presenceStatus;
        if (changes.presenceTimestamp) copy.presenceTimestamp = *changes.presenceTimestamp;
        if (changes.status) copy.status = changes.status;
        return copy;
    }
};
