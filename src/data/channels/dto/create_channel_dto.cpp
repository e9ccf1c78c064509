/*
 * Takes just the channel's id from the answer and passes it on.
 */
#include "data/channels/dto/create_channel_dto.h"

CreateChannelResponseDto CreateChannelResponseDto::fromJson(const JsonValue& value) {
    return {JsonReader(value).required<qint64>("id")};
}

CreateChannelResponseEntity CreateChannelResponseDto::toEntity() const {
    return {id};
}
