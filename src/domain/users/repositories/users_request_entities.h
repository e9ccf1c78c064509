#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

#include "core/enums/presence_status.h"
#include "data/users/data_sources/users_request_dtos.h"
#include "data/users/dto/users_request_dto.h"

// No ids asks for every user of the organization.
struct UsersRequestEntity {
    std::optional<QList<qint64>> userIds;
    UsersRequestDto toDto() const { return {userIds}; }
    bool operator==(const UsersRequestEntity&) const = default;
};

struct UserStatusRequestEntity {
    qint64 userId = 0;
    UserStatusRequestDto toDto() const { return {userId}; }
    bool operator==(const UserStatusRequestEntity&) const = default;
};

struct UpdateMyStatusRequestEntity {
    std::optional<QString> statusText;
    std::optional<QString> emojiCode;
    std::optional<QString> emojiName;
    UpdateMyStatusRequestDto toDto() const { return {statusText, emojiCode, emojiName}; }
    bool operator==(const UpdateMyStatusRequestEntity&) const = default;
};

struct UserPresenceRequestEntity {
    qint64 userId = 0;
    UserPresenceRequestDto toDto() const { return {userId}; }
    bool operator==(const UserPresenceRequestEntity&) const = default;
};

struct UpdatePresenceRequestEntity {
    std::optional<qint64> lastUpdateId;
    bool newUserInput = false;
    bool pingOnly = false;
    PresenceStatus status = PresenceStatus::idle;
    UpdatePresenceRequestDto toDto() const {
        return {lastUpdateId, newUserInput, pingOnly, status};
    }
    bool operator==(const UpdatePresenceRequestEntity&) const = default;
};

struct ChannelByIdRequestEntity {
    qint64 channelId = 0;
    ChannelByIdRequestDto toDto() const { return {channelId}; }
    bool operator==(const ChannelByIdRequestEntity&) const = default;
};

struct ChannelMembersRequestEntity {
    qint64 channelId = 0;
    ChannelMembersRequestDto toDto() const { return {channelId}; }
    bool operator==(const ChannelMembersRequestEntity&) const = default;
};
