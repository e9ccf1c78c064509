/*
 * Converts a batch read mark for sending; only the anchor and narrow need filling, the rest being
 * constants.
 */
#include "data/messages/dto/update_messages_flags_narrow_request_dto.h"

#include "data/messages/dto/narrow_to_json_converter.h"

// An empty narrow gives "[]", never "null".
QString UpdateMessagesFlagsNarrowRequestDto::narrowJson() const {
    return NarrowToJsonConverter::toJson(narrow);
}

UpdateMessagesFlagsNarrowRequestDto toDto(const UpdateMessagesFlagsNarrowRequestEntity& request) {
    UpdateMessagesFlagsNarrowRequestDto dto;
    dto.anchor = request.anchor.toJson();
    dto.narrow.reserve(request.narrow.size());
    for (const auto& term : request.narrow) dto.narrow.append(toDto(term));
    return dto;
}
