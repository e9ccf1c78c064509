/*
 * Reads the answer to a settings change, writes it back as JSON and converts it for the domain.
 */
#include "data/channels/dto/update_subscription_settings_response_dto.h"

UpdateSubscriptionSettingsResponseDto UpdateSubscriptionSettingsResponseDto::fromJson(
    const JsonValue& value) {
    const JsonReader r(value);
    UpdateSubscriptionSettingsResponseDto dto;
    dto.msg = r.required<QString>("msg");
    dto.result = r.required<QString>("result");
    return dto;
}

QJsonObject UpdateSubscriptionSettingsResponseDto::toJson() const {
    return {{QStringLiteral("msg"), msg}, {QStringLiteral("result"), result}};
}

UpdateSubscriptionResponseEntity UpdateSubscriptionSettingsResponseDto::toEntity() const {
    UpdateSubscriptionResponseEntity entity;
    // Only the message crosses over; result stays behind in this record.
    entity.msg = msg;
    return entity;
}
