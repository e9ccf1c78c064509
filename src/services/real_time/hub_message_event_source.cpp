/*
 * Passes on the message, flag and deletion signals of the hub's one RealTimeService as its own,
 * signal to signal, and answers topic queries from the hub's list of connections.
 */
#include "services/real_time/hub_message_event_source.h"

#include "services/real_time/multi_polling_service.h"

HubMessageEventSource::HubMessageEventSource(std::shared_ptr<MultiPollingService> hub,
                                             QObject* parent)
    : MessageEventSource(parent), m_hub(std::move(hub)) {
    RealTimeService* events = m_hub->events().get();
    connect(events, &RealTimeService::messageEventsStream, this, &MessageEventSource::messageEvent);
    connect(events, &RealTimeService::messageFlagsEventsStream, this,
            &MessageEventSource::messageFlagsEvent);
    connect(events, &RealTimeService::deleteMessageEventsStream, this,
            &MessageEventSource::deleteMessageEvent);
}

QList<UserTopicEntity> HubMessageEventSource::userTopics(qint64 organizationId) const {
    // Looked up at each call, since the hub may replace or drop a connection; without one the list
    // is empty.
    const auto connection = m_hub->connection(organizationId);
    return connection ? connection->userTopics() : QList<UserTopicEntity>();
}
