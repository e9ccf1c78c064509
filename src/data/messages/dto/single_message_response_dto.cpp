/*
 * Reads the answer for one message, leaving the message object itself to MessageDto::fromJson.
 */
#include "data/messages/dto/single_message_response_dto.h"

SingleMessageResponseDto SingleMessageResponseDto::fromJson(const JsonValue& value) {
    const JsonReader r(value);
    SingleMessageResponseDto dto;
    dto.msg = r.required<QString>("msg");
    dto.result = r.required<QString>("result");
    dto.message = r.required<MessageDto>("message");
    return dto;
}
