#pragma once

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

#include "domain/channels/entities/subscription_entity.h"
#include "domain/channels/entities/topic_entity.h"

// A subscribed channel with its topics and unread message ids.
struct ChannelEntity : SubscriptionEntity {
    QList<TopicEntity> topics;
    QSet<qint64> unreadMessages;

    // The same channel with the mute mark replaced.
    ChannelEntity copyWith(bool newIsMuted) const {
        ChannelEntity copy = *this;
        copy.isMuted = newIsMuted;
        return copy;
    }

    struct FakeValues {
        QString color = QStringLiteral("#53B175");
        QString description = QStringLiteral("This is a fake channel for testing");
        bool isMuted = false;
        QString name = QStringLiteral("General");
        qint64 streamId = -1;
        std::optional<QList<TopicEntity>> topics{};  // none: three placeholder topics
        QSet<qint64> unreadMessages = {1, 2, 3};
    };
    static ChannelEntity fake() { return fake(FakeValues{}); }
    static ChannelEntity fake(const FakeValues& values);
};
