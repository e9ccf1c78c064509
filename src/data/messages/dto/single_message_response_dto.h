/*
 * Wraps one message with the common answer fields and converts both for the domain.
 */
#pragma once

#include "core/utils/json_reader.h"
#include "data/common/dto/response_dto.h"
#include "data/messages/dto/message_dto.h"
#include "domain/messages/entities/message_response_entities.h"

// The answer of GET /messages/<id>.
struct SingleMessageResponseDto : ResponseDto {
    MessageDto message;

    static SingleMessageResponseDto fromJson(const JsonValue& value);
    // Being const, this picks MessageDto's copying toEntity, so the DTO stays usable.
    SingleMessageResponseEntity toEntity() const { return {{msg}, message.toEntity()}; }

    bool operator==(const SingleMessageResponseDto&) const = default;
};
