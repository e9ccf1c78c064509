#pragma once

#include <QList>
#include <QtGlobal>

// The new mute mark of one channel.
struct SubscriptionUpdateEntity {
    qint64 streamId = 0;
    bool isMuted = false;
};

// Subscription changes sent together.
struct UpdateSubscriptionRequestEntity {
    QList<SubscriptionUpdateEntity> updates;
};
