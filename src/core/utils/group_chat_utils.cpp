/*
 * Sorts a copy of the ids before hashing or joining them, so one membership gives one result in
 * any order; duplicate ids are kept and counted.
 */
#include "core/utils/group_chat_utils.h"

#include <QStringList>

#include <algorithm>

QList<qint64> GroupChatUtils::sortedUserIds(QList<qint64> userIds) {
    std::sort(userIds.begin(), userIds.end());
    return userIds;
}

qint64 GroupChatUtils::computeGroupIdFromUserIds(const QList<qint64>& userIds) {
    // Only the low 31 bits are kept, so wrapping unsigned arithmetic gives the exact result.
    quint64 hash = 17;
    for (const qint64 id : sortedUserIds(userIds)) {
        hash = (hash * 1000003u + static_cast<quint64>(id)) & 0x7fffffffu;
    }
    // An empty list gives 17 + 2^30 = 1073741841; the single id 3 gives 17000054 + 2^30 =
    // 1090741878.
    return static_cast<qint64>(hash) + 0x40000000;
}

QString GroupChatUtils::buildMembershipKey(const QList<qint64>& userIds) {
    QStringList parts;
    for (const qint64 id : sortedUserIds(userIds)) parts.append(QString::number(id));
    return parts.join(QLatin1Char('-'));
}
