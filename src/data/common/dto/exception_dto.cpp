/*
 * Reads a server's JSON error body and writes it back.
 */
#include "data/common/dto/exception_dto.h"

ServerExceptionDto ServerExceptionDto::fromJson(const JsonValue& value) {
    const JsonReader r(value);
    ServerExceptionDto dto;
    // Both keys are required, so a body lacking one fails to read instead of giving a half-filled
    // error.
    dto.msg = r.required<QString>("msg");
    dto.result = r.required<QString>("result");
    dto.code = r.optional<QString>("code");
    dto.varName = r.optional<QString>("var_name");
    dto.parameters = r.optional<QString>("parameters");
    // This key is spelled with a hyphen, unlike var_name, and toJson must use the same spelling.
    dto.retryAfter = r.optional<double>("retry-after");
    return dto;
}

QJsonObject ServerExceptionDto::toJson() const {
    QJsonObject json{{QStringLiteral("msg"), msg}, {QStringLiteral("result"), result}};
    if (code) json.insert(QStringLiteral("code"), *code);
    if (varName) json.insert(QStringLiteral("var_name"), *varName);
    if (parameters) json.insert(QStringLiteral("parameters"), *parameters);
    if (retryAfter) json.insert(QStringLiteral("retry-after"), *retryAfter);
    return json;
}
