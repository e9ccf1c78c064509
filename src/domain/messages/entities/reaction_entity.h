#pragma once

#include <QJsonObject>
#include <QString>

#include "core/utils/json_reader.h"
#include "domain/messages/entities/reaction_type.h"

// One reaction of a user on a message.
struct ReactionEntity {
    QString name;
    QString code;
    ReactionType reactionType = ReactionType::unicode;
    qint64 userId = 0;

    // The system's own JSON form, with the server's keys. Read leniently: an unknown or missing
    // reaction_type is unicode, a missing user id -1.
    QJsonObject toJson() const;
    static ReactionEntity fromJson(const JsonValue& value);

    // Compared by value, so a message equals its own copy and a re-read of itself.
    bool operator==(const ReactionEntity&) const = default;
};
