/*
 * Describes presence as two optional entries of the same shape, each pairing a status with a
 * timestamp, and converts them to entities.
 */
#pragma once

#include <QJsonObject>

#include <optional>

#include "core/enums/presence_status.h"
#include "core/utils/json_reader.h"
#include "domain/users/entities/presence_entity.h"

// One entry of a presence object.
struct PresenceDetailDto {
    PresenceStatus status = PresenceStatus::idle;
    qint64 timestamp = 0;
    // Kept for the JSON form only: toEntity passes on just the status and the timestamp.
    std::optional<bool> pushable;

    static PresenceDetailDto fromJson(const JsonValue& value);
    QJsonObject toJson() const;
    PresenceDetailEntity toEntity() const { return {status, timestamp}; }

    bool operator==(const PresenceDetailDto&) const = default;
};

// A user's presence object. Entries of other clients are ignored.
struct PresenceDto {
    std::optional<PresenceDetailDto> aggregated;
    std::optional<PresenceDetailDto> website;

    static PresenceDto fromJson(const JsonValue& value);
    QJsonObject toJson() const;
    PresenceEntity toEntity() const;

    bool operator==(const PresenceDto&) const = default;
};
