#pragma once

#include <QList>

#include "data/channels/dto/subscription_property_update_dto.h"

// The new mute mark of one channel.
struct SubscriptionUpdateEntity {
    qint64 streamId = 0;
    bool isMuted = false;

    QList<SubscriptionPropertyUpdateDto> toDtoList() const;
};

// Subscription changes sent together.
struct UpdateSubscriptionRequestEntity {
    QList<SubscriptionUpdateEntity> updates;

    // The changes of all updates, in list order.
    UpdateSubscriptionSettingsRequestDto toDto() const;
};
