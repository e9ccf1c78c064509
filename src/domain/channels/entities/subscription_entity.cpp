/*
 * Widens a subscription into a channel and builds placeholder subscriptions.
 */
#include "domain/channels/entities/subscription_entity.h"

#include "domain/channels/entities/channel_entity.h"

ChannelEntity SubscriptionEntity::toChannelEntity() const {
    ChannelEntity channel;
    // Assigns the base part only, so topics and unreadMessages keep their empty defaults.
    static_cast<SubscriptionEntity&>(channel) = *this;
    return channel;
}

SubscriptionEntity SubscriptionEntity::fake(const FakeValues& values) {
    // Values follow the member order of SubscriptionEntity, which differs from that of FakeValues.
    return {values.streamId,    values.name,  values.subscribers,
            values.description, values.color, values.isMuted};
}
