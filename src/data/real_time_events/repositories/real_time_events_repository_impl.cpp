/*
 * Carries domain requests to the data source and brings its answers back as entities. The methods
 * share one pattern: copy the shared pointer, start the request, await it, then convert the answer
 * if there is one.
 */
#include "data/real_time_events/repositories/real_time_events_repository_impl.h"

#include <utility>

RealTimeEventsRepositoryImpl::RealTimeEventsRepositoryImpl(
    std::shared_ptr<RealTimeEventsDataSource> dataSource)
    : m_dataSource(std::move(dataSource)) {}

// The data source is held by the frame, so a repository dropped while a long poll is pending
// does not pull it from under the request.
QCoro::Task<RegisterQueueEntity> RealTimeEventsRepositoryImpl::registerQueue(
    RegisterQueueRequestBodyEntity body, RequestControl control) {
    // Read before the first suspension; after the co_await the code touches locals of the frame
    // and no member.
    const auto dataSource = m_dataSource;
    auto request = dataSource->registerQueue(RegisterQueueRequestBodyDto::fromEntity(body),
                                             std::move(control));
    const RegisterQueueResponseDto answer = co_await request;
    co_return answer.toEntity();
}

QCoro::Task<EventsByQueueIdResponseEntity> RealTimeEventsRepositoryImpl::getEventsByQueueId(
    EventsByQueueIdRequestBodyEntity body, RequestControl control) {
    const auto dataSource = m_dataSource;
    auto request = dataSource->getEventsByQueueId(GetEventsByQueueIdBodyDto::fromEntity(body),
                                                  std::move(control));
    // Not const, unlike the registration answer, because its toEntity moves the events out.
    EventByQueueIdResponseDto answer = co_await request;
    co_return std::move(answer).toEntity();
}

QCoro::Task<> RealTimeEventsRepositoryImpl::deleteQueue(QString queueId, RequestControl control) {
    const auto dataSource = m_dataSource;
    auto request = dataSource->deleteQueue(std::move(queueId), std::move(control));
    // Awaited rather than returned, so the frame and its hold on the data source last until the
    // request ends.
    co_await request;
}
