/*
 * Declares the data-layer implementation of the domain's event repository, which exchanges
 * entities with its callers and leaves the requests to a data source.
 */
#pragma once

#include <memory>

#include "data/real_time_events/data_sources/real_time_events_data_source.h"
#include "domain/real_time_events/repositories/real_time_events_repository.h"

class RealTimeEventsRepositoryImpl : public RealTimeEventsRepository {
public:
    explicit RealTimeEventsRepositoryImpl(std::shared_ptr<RealTimeEventsDataSource> dataSource);

    QCoro::Task<RegisterQueueEntity> registerQueue(RegisterQueueRequestBodyEntity body,
                                                   RequestControl control) override;
    QCoro::Task<EventsByQueueIdResponseEntity> getEventsByQueueId(
        EventsByQueueIdRequestBodyEntity body, RequestControl control) override;
    QCoro::Task<> deleteQueue(QString queueId, RequestControl control) override;

private:
    /* Shared rather than uniquely owned, so that a running request can hold its own reference. */
    std::shared_ptr<RealTimeEventsDataSource> m_dataSource;
};
