#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

#include "core/utils/json_reader.h"
#include "data/common/dto/response_dto.h"
#include "domain/common/entities/server_exception_entity.h"

// A server's JSON error body. Data sources read it from the body of a failed request and throw
// it in place of the HTTP error; repositories turn it into a ServerExceptionEntity.
struct ServerExceptionDto : ResponseDto {
    std::optional<QString> code;
    std::optional<QString> varName;
    std::optional<QString> parameters;
    std::optional<double> retryAfter;

    static ServerExceptionDto fromJson(const JsonValue& value);
    // msg and result always; the other keys only when they hold a value.
    QJsonObject toJson() const;
    ServerExceptionEntity toEntity() const { return {msg, code}; }

    bool operator==(const ServerExceptionDto&) const = default;
};
