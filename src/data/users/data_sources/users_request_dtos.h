/*
 * Carries the parameters of user, presence and channel calls from the repository's request
 * entities to the remote data source. Each struct is a plain value with defaulted equality, and
 * the entity's type selects the toDto overload that builds it. The overloads fill the structs by
 * position, so the order of the fields is part of the contract.
 */
#pragma once

#include <QtGlobal>

#include <optional>

#include <QString>

#include "core/enums/presence_status.h"
#include "domain/users/repositories/users_request_entities.h"

struct UserStatusRequestDto {
    qint64 userId = 0;
    bool operator==(const UserStatusRequestDto&) const = default;
};

struct UpdateMyStatusRequestDto {
    // An absent value and an empty text are different here, and the defaulted comparison tells
    // them apart.
    std::optional<QString> statusText;
    std::optional<QString> emojiCode;
    std::optional<QString> emojiName;
    bool operator==(const UpdateMyStatusRequestDto&) const = default;
};

struct UserPresenceRequestDto {
    qint64 userId = 0;
    bool operator==(const UserPresenceRequestDto&) const = default;
};

struct UpdatePresenceRequestDto {
    std::optional<qint64> lastUpdateId;
    bool newUserInput = false;
    bool pingOnly = false;
    PresenceStatus status = PresenceStatus::idle;
    bool operator==(const UpdatePresenceRequestDto&) const = default;
};

struct ChannelByIdRequestDto {
    qint64 channelId = 0;
    bool operator==(const ChannelByIdRequestDto&) const = default;
};

struct ChannelMembersRequestDto {
    qint64 channelId = 0;
    bool operator==(const ChannelMembersRequestDto&) const = default;
};

// The requests of the users repository in transfer form, field by field.
inline UserStatusRequestDto toDto(const UserStatusRequestEntity& request) {
    return {request.userId};
}
inline UpdateMyStatusRequestDto toDto(const UpdateMyStatusRequestEntity& request) {
    // Both emoji fields have the same type, so the code must stay ahead of the name, as declared.
    return {request.statusText, request.emojiCode, request.emojiName};
}
inline UserPresenceRequestDto toDto(const UserPresenceRequestEntity& request) {
    return {request.userId};
}
inline UpdatePresenceRequestDto toDto(const UpdatePresenceRequestEntity& request) {
    // newUserInput and pingOnly are neighbours of the same type, so reordering them on one side
    // would still compile and exchange their values.
    return {request.lastUpdateId, request.newUserInput, request.pingOnly, request.status};
}
inline ChannelByIdRequestDto toDto(const ChannelByIdRequestEntity& request) {
    return {request.channelId};
}
inline ChannelMembersRequestDto toDto(const ChannelMembersRequestEntity& request) {
    return {request.channelId};
}
