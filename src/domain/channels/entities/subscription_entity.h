#pragma once

#include <QList>
#include <QString>

#include <optional>

struct ChannelEntity;

// A channel the user is subscribed to, with the user's settings for it.
struct SubscriptionEntity {
    qint64 streamId = 0;
    QString name;
    std::optional<QList<qint64>> subscribers;  // absent when the server sent none
    QString description;
    QString color;  // as the server gives it, such as "#53B175"
    bool isMuted = false;

    // The channel with no topics and nothing unread yet.
    ChannelEntity toChannelEntity() const;

    struct FakeValues {
        QString color = QStringLiteral("#CCCCCC");
        QString description = QStringLiteral("Mock subscription");
        bool isMuted = false;
        QString name = QStringLiteral("Fake channel");
        qint64 streamId = -1;
        std::optional<QList<qint64>> subscribers = QList<qint64>{1, 2, 3};
    };
    // Stands in for a channel missing from the subscription list.
    static SubscriptionEntity fake() { return fake(FakeValues{}); }
    static SubscriptionEntity fake(const FakeValues& values);
};
