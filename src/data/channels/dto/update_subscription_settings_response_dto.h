/*
 * Adds no field of its own to the shared msg and result, only the reading, writing and conversion
 * of this one answer, so equality compares just those two.
 */
#pragma once

#include <QJsonObject>

#include "core/utils/json_reader.h"
#include "data/common/dto/response_dto.h"
#include "domain/channels/entities/channel_response_entities.h"

// The answer of POST /users/me/subscriptions/properties.
struct UpdateSubscriptionSettingsResponseDto : ResponseDto {
    static UpdateSubscriptionSettingsResponseDto fromJson(const JsonValue& value);
    QJsonObject toJson() const;
    UpdateSubscriptionResponseEntity toEntity() const;

    bool operator==(const UpdateSubscriptionSettingsResponseDto&) const = default;
};
