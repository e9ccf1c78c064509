#pragma once

#include <optional>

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
    // The server's last_processed_id; none when the batch found nothing to mark.
    std::optional<qint64> lastProcessed;
    // The server's found_newest.
    bool reachedNewest = false;

    // Where the next batch starts: the last processed id, unless this batch reached the newest
    // message or found nothing, which ends the batches.
    std::optional<qint64> nextAnchorId() const {
        return reachedNewest ? std::nullopt : lastProcessed;
    }

    bool operator==(const UpdateMessagesFlagsNarrowResponseEntity&) const = default;
};
