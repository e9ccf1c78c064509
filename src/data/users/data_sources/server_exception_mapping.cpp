#include "data/users/data_sources/server_exception_mapping.h"

#include <QJsonDocument>

#include "core/utils/json_reader.h"
#include "data/common/dto/exception_dto.h"

void throwServerExceptionFromBody(const HttpError& error) {
    const auto body = error.jsonObjectBody();
    if (!body) return;
    std::optional<ServerExceptionDto> dto;
    try {
        dto = readJson<ServerExceptionDto>(QJsonDocument(*body).toJson(QJsonDocument::Compact));
    } catch (const JsonFormatError&) {
        // An object without the error keys (a proxy's page, say) keeps the HTTP error.
        return;
    }
    throw *dto;
}
