/*
 * Copies a message query into the form that is sent, term by term for the narrow. An absent anchor
 * or narrow leaves the DTO's own default in place.
 */
#include "domain/messages/entities/messages_request_entity.h"

MessagesRequestDto MessagesRequestEntity::toDto() const {
    MessagesRequestDto dto;
    if (anchor) dto.anchor = anchor->toJson();
    if (narrow) {
        // Created before the loop, so an empty narrow is passed on as an empty list.
        dto.narrow = QList<MessageNarrowDto>();
        dto.narrow->reserve(narrow->size());
        for (const auto& term : *narrow) dto.narrow->append(term.toDto());
    }
    dto.numBefore = numBefore;
    dto.numAfter = numAfter;
    dto.renderHtml = renderHtml;
    dto.gravatarOnClient = false;
    dto.includeAnchor = includeAnchor;
    dto.idList = idList;
    return dto;
}
