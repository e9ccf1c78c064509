#pragma once

#include <QObject>

#include "domain/real_time_events/entities/event_entity.h"

// The one place live events pass through: every organization's RealTimeConnection emits its
// events on these signals, and subscribers listen to one signal per kind for all organizations,
// telling them apart by each record's organizationId. An event reaches them on a later turn of
// the event loop than the poll that brought it, in the order its queue gave it.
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
    void userTopicEventsStream(const UserTopicEventEntity& event);
};
