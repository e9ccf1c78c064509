/*
 * Builds the transfer form of a page request from its entity and renders the two list parameters
 * as JSON text. In both lists, none and empty are different cases and stay so.
 */
#include "data/messages/dto/messages_request_dto.h"

#include <QJsonArray>

#include "data/common/api_call.h"
#include "data/messages/dto/narrow_to_json_converter.h"

// No narrow gives "null", while an empty narrow gives "[]".
QString MessagesRequestDto::narrowJson() const {
    return narrow ? NarrowToJsonConverter::toJson(*narrow) : QStringLiteral("null");
}

// An empty list still gives a present "[]", which getMessages treats as a fetch by ids, dropping
// the range parameters.
std::optional<QString> MessagesRequestDto::idListJson() const {
    if (!idList) return std::nullopt;
    QJsonArray ids;
    for (const qint64 id : *idList) ids.append(id);
    return compactJson(ids);
}

MessagesRequestDto toDto(const MessagesRequestEntity& request) {
    MessagesRequestDto dto;
    if (request.anchor) dto.anchor = request.anchor->toJson();
    if (request.narrow) {
        // Engages the optional before filling it, so an empty narrow does not turn into none.
        dto.narrow = QList<MessageNarrowDto>();
        dto.narrow->reserve(request.narrow->size());
        for (const auto& term : *request.narrow) dto.narrow->append(toDto(term));
    }
    dto.numBefore = request.numBefore;
    dto.numAfter = request.numAfter;
    dto.renderHtml = request.renderHtml;
    dto.gravatarOnClient = false;
    dto.includeAnchor = request.includeAnchor;
    dto.idList = request.idList;
    return dto;
}
