#include "data/messages/dto/messages_request_dto.h"

#include <QJsonArray>

#include "data/common/api_call.h"
#include "data/messages/dto/narrow_to_json_converter.h"

QString MessagesRequestDto::narrowJson() const {
    return narrow ? NarrowToJsonConverter::toJson(*narrow) : QStringLiteral("null");
}

std::optional<QString> MessagesRequestDto::idListJson() const {
    if (!idList) return std::nullopt;
    QJsonArray ids;
    for (const qint64 id : *idList) ids.append(id);
    return compactJson(ids);
}
