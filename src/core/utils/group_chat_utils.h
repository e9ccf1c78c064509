#pragma once

#include <QList>
#include <QString>

// The synthetic chat id and the membership key of a group chat, both independent of the order
// in which its member ids are given.
struct GroupChatUtils {
    // A copy of the ids in ascending order.
    static QList<qint64> sortedUserIds(QList<qint64> userIds);
    // A hash of the sorted ids kept to 31 bits, plus 2^30: it lies in [2^30, 2^30 + 2^31 - 1].
    static qint64 computeGroupIdFromUserIds(const QList<qint64>& userIds);
    // The sorted ids in decimal joined by "-" ("3-7-12").
    static QString buildMembershipKey(const QList<qint64>& userIds);
};
