/*
 * Plain parameter records for UsersRepository, compared member by member. Optional members
 * distinguish a value that was not given from one given as empty or zero.
 */
#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

#include "core/enums/presence_status.h"

// No ids asks for every user of the organization.
struct UsersRequestEntity {
    // None and an empty list are different requests and compare unequal; only none stands for
    // everyone.
    std::optional<QList<qint64>> userIds;
    bool operator==(const UsersRequestEntity&) const = default;
};

struct UserStatusRequestEntity {
    qint64 userId = 0;
    bool operator==(const UserStatusRequestEntity&) const = default;
};

struct UpdateMyStatusRequestEntity {
    // Each part is independently optional, and none differs from an empty string.
    std::optional<QString> statusText;
    std::optional<QString> emojiCode;
    std::optional<QString> emojiName;
    bool operator==(const UpdateMyStatusRequestEntity&) const = default;
};

struct UserPresenceRequestEntity {
    qint64 userId = 0;
    bool operator==(const UserPresenceRequestEntity&) const = default;
};

struct UpdatePresenceRequestEntity {
    // Taken from presenceLastUpdateId of the previous answer; none while there has been no answer.
    std::optional<qint64> lastUpdateId;
    bool newUserInput = false;
    bool pingOnly = false;
    PresenceStatus status = PresenceStatus::idle;
    bool operator==(const UpdatePresenceRequestEntity&) const = default;
};

struct ChannelByIdRequestEntity {
    qint64 channelId = 0;
    bool operator==(const ChannelByIdRequestEntity&) const = default;
};

struct ChannelMembersRequestEntity {
    qint64 channelId = 0;
    bool operator==(const ChannelMembersRequestEntity&) const = default;
};
