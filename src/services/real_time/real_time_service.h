#pragma once

#include <QObject>

#include "domain/real_time_events/entities/event_entity.h"

// A second hub with eight of the event signals. Nothing feeds it: state holders that listen to
// it receive nothing through it.
class RealTimeService : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

Q_SIGNALS:
    void typingEventsStream(const TypingEventEntity& event);
    void messageEventsStream(const MessageEventEntity& event);
    void messageFlagsEventsStream(const UpdateMessageFlagsEventEntity& event);
    void reactionEventsStream(const ReactionEventEntity& event);
    void presenceEventsStream(const PresenceEventEntity& event);
    void deleteMessageEventsStream(const DeleteMessageEventEntity& event);
    void updateMessageEventsStream(const UpdateMessageEventEntity& event);
    void subscriptionEventsStream(const SubscriptionEventEntity& event);
};
