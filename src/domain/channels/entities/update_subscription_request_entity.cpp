/*
 * Turns mute changes into the request DTO, flattening the property updates of the listed channels
 * into one list.
 */
#include "domain/channels/entities/update_subscription_request_entity.h"

QList<SubscriptionPropertyUpdateDto> SubscriptionUpdateEntity::toDtoList() const {
    // One entry per channel, with the mute mark wrapped as a boolean SubscriptionValue.
    return {{streamId, SubscriptionProperty::isMuted, {BoolSubscriptionValue{isMuted}}}};
}

UpdateSubscriptionSettingsRequestDto UpdateSubscriptionRequestEntity::toDto() const {
    UpdateSubscriptionSettingsRequestDto dto;
    for (const auto& update : updates) dto.subscriptionData.append(update.toDtoList());
    return dto;
}
