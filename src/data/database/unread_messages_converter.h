#pragma once

#include <QString>

#include "core/utils/ordered_id_set.h"

// Sets of message ids in a TEXT column: a compact JSON array in the set's order.
struct UnreadMessagesConverter {
    static QString toSql(const OrderedIdSet& ids);
    // "" and anything but an array read as the empty set; numbers are truncated, other
    // elements skipped. Text that is not JSON throws DatabaseError.
    static OrderedIdSet fromSql(const QString& text);
};
