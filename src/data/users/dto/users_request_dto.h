#pragma once

#include <QList>
#include <QString>

#include <optional>

#include "domain/users/repositories/users_request_entities.h"

// Which users GET /users should return; no list means all of them.
struct UsersRequestDto {
    std::optional<QList<qint64>> userIds;

    // The `user_ids` query value: "[3,5]", "[]" for an empty list, none without a list.
    std::optional<QString> userIdsString() const;

    bool operator==(const UsersRequestDto&) const = default;

private:
    static QString idsToCsv(const QList<qint64>& ids);
};

inline UsersRequestDto toDto(const UsersRequestEntity& request) {
    return {request.userIds};
}
