/*
 * Converts the password sign-in between its forms: the entity to form fields on the way out, the
 * JSON answer to typed fields on the way back.
 */
#include "features/authentication/data/dto/api_key_dto.h"

ApiKeyRequestDto ApiKeyRequestDto::fromEntity(const ApiKeyRequestEntity& entity) {
    // Filled by position: both fields are strings, so a changed field order in either struct would
    // swap them without a compile error.
    return {entity.username, entity.password};
}

QList<QPair<QString, QString>> ApiKeyRequestDto::toJson() const {
    QList<QPair<QString, QString>> fields;
    fields.append({QStringLiteral("username"), username});
    fields.append({QStringLiteral("password"), password});
    return fields;
}

FetchApiKeyResponseDto FetchApiKeyResponseDto::fromJson(const JsonValue& value) {
    const JsonReader r(value);
    FetchApiKeyResponseDto dto;
    dto.apiKey = r.required<QString>("api_key");
    dto.email = r.required<QString>("email");
    dto.msg = r.required<QString>("msg");
    dto.result = r.required<QString>("result");
    dto.userId = r.required<qint64>("user_id");
    return dto;
}

// Writes the same five keys that fromJson reads.
QJsonObject FetchApiKeyResponseDto::toJson() const {
    return {{QStringLiteral("api_key"), apiKey},
            {QStringLiteral("email"), email},
            {QStringLiteral("msg"), msg},
            {QStringLiteral("result"), result},
            {QStringLiteral("user_id"), userId}};
}
