#pragma once

#include <QList>

#include <optional>

#include "domain/messages/entities/message_entity.h"

// One page of messages, oldest first.
struct MessagesResponseEntity {
    QList<MessageEntity> messages;
    // The server's found_oldest and found_newest.
    bool reachedOldest = false;
    bool reachedNewest = false;
    // The message the page is anchored at, as the server took it (the oldest unread one for
    // "first_unread"); none when the answer does not say.
    std::optional<qint64> anchor;
    // The stored organization whose server answered; none when no stored one matches.
    std::optional<qint64> organizationId;

    bool operator==(const MessagesResponseEntity&) const = default;
};
