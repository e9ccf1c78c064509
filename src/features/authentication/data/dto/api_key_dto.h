#pragma once

#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

#include "core/utils/json_reader.h"
#include "data/common/dto/response_dto.h"
#include "features/authentication/domain/entities/api_key_entity.h"

struct ApiKeyRequestDto {
    QString username;
    QString password;

    static ApiKeyRequestDto fromEntity(const ApiKeyRequestEntity& entity);
    // The form fields, in the order the server documents them.
    QList<QPair<QString, QString>> toJson() const;
};

// The answer of POST /fetch_api_key; every key is required.
struct FetchApiKeyResponseDto : ResponseDto {
    QString apiKey;
    QString email;
    qint64 userId = 0;

    static FetchApiKeyResponseDto fromJson(const JsonValue& value);
    QJsonObject toJson() const;
    ApiKeyEntity toEntity() const { return {apiKey, email}; }

    bool operator==(const FetchApiKeyResponseDto&) const = default;
};
