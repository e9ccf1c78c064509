#pragma once

#include <QString>

#include <QCoroTask>

#include <memory>

#include "core/http/http_client.h"
#include "core/http/request_control.h"
#include "data/real_time_events/dto/event_queue_dtos.h"

// The server's event-queue endpoints, relative to the base address of one organization's own
// client. List parameters travel as JSON text in form fields, where the server reads them.
class RealTimeEventsApiClient {
public:
    explicit RealTimeEventsApiClient(std::shared_ptr<HttpClient> client);

    QCoro::Task<RegisterQueueResponseDto> registerQueue(RegisterQueueRequestBodyDto body,
                                                        RequestControl control = {}) const;
    QCoro::Task<EventByQueueIdResponseDto> getEventsByQueueId(QString queueId, qint64 lastEventId,
                                                              bool dontBlock,
                                                              RequestControl control = {}) const;
    QCoro::Task<> deleteQueue(QString queueId, RequestControl control = {}) const;

private:
    std::shared_ptr<HttpClient> m_client;
};
