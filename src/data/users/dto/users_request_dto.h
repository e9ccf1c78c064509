#pragma once

#include <QList>
#include <QString>

#include <optional>

// Which users GET /users should return; no list means all of them.
struct UsersRequestDto {
    std::optional<QList<qint64>> userIds;

    // The `user_ids` query value: "[3,5]", "[]" for an empty list, none without a list.
    std::optional<QString> userIdsString() const;

    bool operator==(const UsersRequestDto&) const = default;

private:
    static QString idsToCsv(const QList<qint64>& ids);
};
