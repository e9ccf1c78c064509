/*
 * Reads the answers of editing, deleting, reacting and batch flag marking. All but the edit go
 * through one template that insists on msg and result; the batch answer then adds its own range
 * fields from the same JSON value.
 */
#include "data/messages/dto/message_operation_response_dtos.h"

namespace {
// T must be default-constructible and have msg and result fields, as the structs derived from
// ResponseDto do.
template <typename T>
T readMsgAndResult(const JsonValue& value) {
    const JsonReader r(value);
    T dto;
    dto.msg = r.required<QString>("msg");
    dto.result = r.required<QString>("result");
    return dto;
}
}  // namespace

UpdateMessageResponseDto UpdateMessageResponseDto::fromJson(const JsonValue& value) {
    const JsonReader r(value);
    UpdateMessageResponseDto dto;
    dto.msg = r.optionalOr<QString>("msg", QString());
    dto.result = r.optionalOr<QString>("result", QStringLiteral("success"));
    return dto;
}

DeleteMessageResponseDto DeleteMessageResponseDto::fromJson(const JsonValue& value) {
    return readMsgAndResult<DeleteMessageResponseDto>(value);
}

EmojiReactionResponseDto EmojiReactionResponseDto::fromJson(const JsonValue& value) {
    return readMsgAndResult<EmojiReactionResponseDto>(value);
}

UpdateMessagesFlagsNarrowResponseDto UpdateMessagesFlagsNarrowResponseDto::fromJson(
    const JsonValue& value) {
    const JsonReader r(value);
    // The common fields are read first, so a missing msg is reported before any problem in the
    // range fields.
    auto dto = readMsgAndResult<UpdateMessagesFlagsNarrowResponseDto>(value);
    dto.firstProcessed = r.nullable<qint64>("first_processed_id");
    dto.lastProcessed = r.nullable<qint64>("last_processed_id");
    dto.reachedNewest = r.required<bool>("found_newest");
    // Both ends are required, although toEntity passes on only reachedNewest and lastProcessed.
    dto.reachedOldest = r.required<bool>("found_oldest");
    return dto;
}
