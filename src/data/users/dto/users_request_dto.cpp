/*
 * Formats the optional id list as a bracketed query value.
 */
#include "data/users/dto/users_request_dto.h"

#include <QStringList>

std::optional<QString> UsersRequestDto::userIdsString() const {
    if (!userIds) return std::nullopt;
    return idsToCsv(*userIds);
}

QString UsersRequestDto::idsToCsv(const QList<qint64>& ids) {
    QStringList texts;
    texts.reserve(ids.size());
    // Order and duplicates are kept: 5, 3, 5 gives "[5,3,5]".
    for (qint64 id : ids) texts.append(QString::number(id));
    return QLatin1Char('[') + texts.join(QLatin1Char(',')) + QLatin1Char(']');
}
