#pragma once

#include <optional>

#include "core/utils/json_reader.h"
#include "data/common/dto/response_dto.h"
#include "domain/messages/entities/message_response_entities.h"

// The answers of the message operations that carry little more than msg and result.

// The answer of an edit, read leniently: msg "" and result "success" when absent.
struct UpdateMessageResponseDto : ResponseDto {
    static UpdateMessageResponseDto fromJson(const JsonValue& value);
    UpdateMessageResponseEntity toEntity() const { return {{msg}}; }

    bool operator==(const UpdateMessageResponseDto&) const = default;
};

struct DeleteMessageResponseDto : ResponseDto {
    static DeleteMessageResponseDto fromJson(const JsonValue& value);
    DeleteMessageResponseEntity toEntity() const { return {{msg}}; }

    bool operator==(const DeleteMessageResponseDto&) const = default;
};

// The answer of adding or removing a reaction.
struct EmojiReactionResponseDto : ResponseDto {
    static EmojiReactionResponseDto fromJson(const JsonValue& value);
    EmojiReactionResponseEntity toEntity() const { return {{msg}}; }

    bool operator==(const EmojiReactionResponseDto&) const = default;
};

// The answer of a batch read mark. The processed ids are none when the range was empty (the
// narrow had nothing after the anchor).
struct UpdateMessagesFlagsNarrowResponseDto : ResponseDto {
    std::optional<qint64> firstProcessed;
    std::optional<qint64> lastProcessed;
    bool reachedNewest = false;
    bool reachedOldest = false;

    static UpdateMessagesFlagsNarrowResponseDto fromJson(const JsonValue& value);
    UpdateMessagesFlagsNarrowResponseEntity toEntity() const {
        return {{msg}, lastProcessed, reachedNewest};
    }

    bool operator==(const UpdateMessagesFlagsNarrowResponseDto&) const = default;
};
