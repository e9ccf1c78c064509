#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

#include "core/utils/json_reader.h"
#include "domain/messages/entities/recipient_entity.h"

// The server's person object in a message's display_recipient and in typing events.
struct RecipientDto {
    QString email;
    qint64 userId = 0;
    std::optional<QString> fullName;

    // The id from id, else user_id, else userId (-1 when none is there); email required.
    static RecipientDto fromJson(const JsonValue& value);
    // The same shape as RecipientEntity writes: email, userId, full_name.
    QJsonObject toJson() const;
    RecipientEntity toEntity() const { return {userId, email, fullName.value_or(QString())}; }

    bool operator==(const RecipientDto&) const = default;
};
