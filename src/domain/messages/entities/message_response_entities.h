#pragma once

#include "domain/common/entities/response_entity.h"
#include "domain/messages/entities/message_entity.h"

// The answers of the message operations, each carrying the server's msg.

struct SingleMessageResponseEntity : ResponseEntity {
    MessageEntity message;

    bool operator==(const SingleMessageResponseEntity&) const = default;
};

struct UpdateMessageResponseEntity : ResponseEntity {
    bool operator==(const UpdateMessageResponseEntity&) const = default;
};

struct DeleteMessageResponseEntity : ResponseEntity {
    bool operator==(const DeleteMessageResponseEntity&) const = default;
};

struct EmojiReactionResponseEntity : ResponseEntity {
    bool operator==(const EmojiReactionResponseEntity&) const = default;
};

struct UpdateMessagesFlagsNarrowResponseEntity : ResponseEntity {
    // The server's last_processed_id.
    qint64 lastProcessed = 0;
    // The server's found_newest.
    bool reachedNewest = false;

    bool operator==(const UpdateMessagesFlagsNarrowResponseEntity&) const = default;
};
