/*
 * A plain value compared field by field; the optional fields are the ones that may have no value
 * in the database.
 */
#pragma once

#include <QString>

#include <optional>

#include "core/utils/ordered_id_set.h"

// One row of the `organizations` table.
struct Organization {
    qint64 id = 0;
    QString name;
    QString icon;
    QString baseUrl;
    std::optional<QString> meetingUrl;
    OrderedIdSet unreadMessages;
    std::optional<qint64> maxStreamNameLength;
    std::optional<qint64> maxStreamDescriptionLength;

    bool operator==(const Organization&) const = default;
};
