#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include "core/enums/subscription_property.h"
#include "domain/channels/entities/subscription_value.h"
#include "domain/channels/entities/update_subscription_request_entity.h"

// One property change of one subscription.
struct SubscriptionPropertyUpdateDto {
    qint64 streamId = 0;
    SubscriptionProperty property = SubscriptionProperty::isMuted;
    SubscriptionValue value;

    QJsonObject toJson() const;
};

// The changes sent in one POST /users/me/subscriptions/properties.
struct UpdateSubscriptionSettingsRequestDto {
    QList<SubscriptionPropertyUpdateDto> subscriptionData;

    // The `subscription_data` form value: a compact JSON array of
    // {"stream_id":…,"property":…,"value":…}, keys in that order.
    QString toForm() const;
};

// The property changes of one update.
QList<SubscriptionPropertyUpdateDto> toDtoList(const SubscriptionUpdateEntity& update);
// The changes of all updates, in list order.
UpdateSubscriptionSettingsRequestDto toDto(const UpdateSubscriptionRequestEntity& request);
