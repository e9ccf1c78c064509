#include "services/real_time/hub_message_event_source.h"

#include "services/real_time/multi_polling_service.h"

HubMessageEventSource::HubMessageEventSource(std::shared_ptr<MultiPollingService> hub,
                                             QObject* parent)
    : MessageEventSource(parent), m_hub(std::move(hub)) {
    connect(m_hub.get(), &MultiPollingService::messageEventsStream, this,
            &MessageEventSource::messageEvent);
    connect(m_hub.get(), &MultiPollingService::messageFlagsEventsStream, this,
            &MessageEventSource::messageFlagsEvent);
    connect(m_hub.get(), &MultiPollingService::deleteMessageEventsStream, this,
            &MessageEventSource::deleteMessageEvent);
}

QList<UserTopicEntity> HubMessageEventSource::userTopics(qint64 organizationId) const {
    const auto connection = m_hub->connection(organizationId);
    return connection ? connection->userTopics() : QList<UserTopicEntity>();
}
