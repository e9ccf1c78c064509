/*
 * Passes the event-queue calls on to the API client and returns its tasks unchanged. Arguments are
 * taken by value and moved along.
 */
#include "data/real_time_events/data_sources/real_time_events_data_source_impl.h"

#include <utility>

RealTimeEventsDataSourceImpl::RealTimeEventsDataSourceImpl(std::shared_ptr<HttpClient> client)
    : m_api(std::move(client)) {}

QCoro::Task<RegisterQueueResponseDto> RealTimeEventsDataSourceImpl::registerQueue(
    RegisterQueueRequestBodyDto body, RequestControl control) {
    return m_api.registerQueue(std::move(body), std::move(control));
}

QCoro::Task<EventByQueueIdResponseDto> RealTimeEventsDataSourceImpl::getEventsByQueueId(
    GetEventsByQueueIdBodyDto body, RequestControl control) {
    // The client takes the fields of the body one by one. Moving queueId out leaves the other two
    // fields intact, so the order of evaluation does not matter.
    return m_api.getEventsByQueueId(std::move(body.queueId), body.lastEventId, body.dontBlock,
                                    std::move(control));
}

QCoro::Task<> RealTimeEventsDataSourceImpl::deleteQueue(QString queueId, RequestControl control) {
    return m_api.deleteQueue(std::move(queueId), std::move(control));
}
