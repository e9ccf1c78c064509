/*
 * Turns the mark-as-read request into its transfer form, converting the anchor and then each
 * narrow term in order.
 */
#include "domain/messages/entities/update_messages_flags_narrow_request_entity.h"

UpdateMessagesFlagsNarrowRequestDto UpdateMessagesFlagsNarrowRequestEntity::toDto() const {
    UpdateMessagesFlagsNarrowRequestDto dto;
    dto.anchor = anchor.toJson();
    dto.narrow.reserve(narrow.size());
    for (const auto& term : narrow) dto.narrow.append(term.toDto());
    return dto;
}
