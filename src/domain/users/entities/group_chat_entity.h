#pragma once

#include <QList>

#include "domain/messages/entities/recipient_entity.h"

// A group direct conversation as the user directory lists it.
struct GroupChatEntity {
    qint64 groupId = 0;              // synthetic chat id computed from the member ids
    QList<RecipientEntity> members;  // sorted by full name
    qint64 unreadCount = 0;

    bool operator==(const GroupChatEntity&) const = default;
};
