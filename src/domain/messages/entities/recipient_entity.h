#pragma once

#include <QHashFunctions>
#include <QJsonObject>
#include <QString>

#include "core/utils/json_reader.h"

// One person of a direct conversation. Equal (and hashed) by user id alone: the name and
// address may differ between two reads of the same person.
struct RecipientEntity {
    qint64 userId = 0;
    QString email;
    QString fullName;

    // Written as {email, userId, full_name} (userId in camel case).
    QJsonObject toJson() const;
    // Lenient: the id from id, user_id or userId (-1 when none is there); email and full_name
    // "" when absent.
    static RecipientEntity fromJson(const JsonValue& value);

    bool operator==(const RecipientEntity& other) const { return userId == other.userId; }
    friend size_t qHash(const RecipientEntity& recipient, size_t seed = 0) {
        return qHash(recipient.userId, seed);
    }
};
