/*
 * Implements the event-queue interface on top of RealTimeEventsApiClient, adding no state of its
 * own beyond that client.
 */
#pragma once

#include <memory>

#include "data/real_time_events/data_sources/real_time_events_data_source.h"
#include "data/real_time_events/real_time_events_api_client.h"

// The event-queue endpoints through one organization's own HTTP client.
class RealTimeEventsDataSourceImpl : public RealTimeEventsDataSource {
public:
    explicit RealTimeEventsDataSourceImpl(std::shared_ptr<HttpClient> client);

    QCoro::Task<RegisterQueueResponseDto> registerQueue(RegisterQueueRequestBodyDto body,
                                                        RequestControl control) override;
    QCoro::Task<EventByQueueIdResponseDto> getEventsByQueueId(GetEventsByQueueIdBodyDto body,
                                                              RequestControl control) override;
    QCoro::Task<> deleteQueue(QString queueId, RequestControl control) override;

private:
    // Built from the HTTP client given to the constructor and held by value, so it lives exactly
    // as long as this data source.
    RealTimeEventsApiClient m_api;
};
