#pragma once

#include <memory>

#include "services/notifications/message_event_source.h"

class MultiPollingService;

// The notification rules' view of the live connections: the message, flag and deletion events
// of their RealTimeService, and the topic policies of each organization's current connection.
class HubMessageEventSource : public MessageEventSource {
    Q_OBJECT

public:
    explicit HubMessageEventSource(std::shared_ptr<MultiPollingService> hub,
                                   QObject* parent = nullptr);

    QList<UserTopicEntity> userTopics(qint64 organizationId) const override;

private:
    std::shared_ptr<MultiPollingService> m_hub;
};
