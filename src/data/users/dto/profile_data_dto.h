#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QString>

#include <optional>

#include "core/utils/json_reader.h"

// One entry of a user's `profile_data`. The value stays raw JSON: only the entries the client
// shows are required to hold text, and only when they are shown.
struct ProfileFieldValueDto {
    std::optional<QJsonValue> value;

    static ProfileFieldValueDto fromJson(const JsonValue& json);
    QJsonObject toJson() const;

    bool operator==(const ProfileFieldValueDto&) const = default;
};

// A user's custom profile field values by field id. The server writes the ids as object keys
// in decimal; a key that is not an integer fails the answer.
struct ProfileDataDto {
    QMap<qint64, ProfileFieldValueDto> fields;

    static ProfileDataDto fromJson(const JsonValue& json);
    QJsonObject toJson() const;

    // The text value of a field; "" when the field or its value is missing. Throws
    // JsonFormatError (key "profile_data.<id>.value") when the value is not text.
    QString textOf(qint64 fieldId) const;

    bool operator==(const ProfileDataDto&) const = default;
};

// The custom profile fields the user records carry.
inline constexpr qint64 kPositionProfileField = 1;
inline constexpr qint64 kManagerProfileField = 2;
