/*
 * Thin callable wrappers over the event-queue repository. Each shares ownership of the repository
 * and hands back the repository's own task, adding no state or error handling, so failures reach
 * the awaiting caller unchanged. The one decision made here is skipping a delete when no queue id
 * exists.
 */
#pragma once

#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>
#include <utility>

#include "domain/real_time_events/repositories/real_time_events_repository.h"

// One operation each, forwarded to one organization's event-queue repository.

class RegisterQueueUseCase {
public:
    explicit RegisterQueueUseCase(std::shared_ptr<RealTimeEventsRepository> repository)
        : m_repository(std::move(repository)) {}

    // A plain function, not a coroutine: the arguments are moved straight on. The repository
    // pointer is dereferenced unchecked, so it must not be null.
    QCoro::Task<RegisterQueueEntity> call(RegisterQueueRequestBodyEntity body,
                                          RequestControl control = {}) const {
        return m_repository->registerQueue(std::move(body), std::move(control));
    }

private:
    std::shared_ptr<RealTimeEventsRepository> m_repository;
};

class GetEventsByQueueIdUseCase {
public:
    explicit GetEventsByQueueIdUseCase(std::shared_ptr<RealTimeEventsRepository> repository)
        : m_repository(std::move(repository)) {}

    QCoro::Task<EventsByQueueIdResponseEntity> call(EventsByQueueIdRequestBodyEntity body,
                                                    RequestControl control = {}) const {
        return m_repository->getEventsByQueueId(std::move(body), std::move(control));
    }

private:
    std::shared_ptr<RealTimeEventsRepository> m_repository;
};

class DeleteQueueUseCase {
public:
    explicit DeleteQueueUseCase(std::shared_ptr<RealTimeEventsRepository> repository)
        : m_repository(std::move(repository)) {}

    // Does nothing when there is no queue.
    QCoro::Task<> call(std::optional<QString> queueId, RequestControl control = {}) const {
        // Since call() is not a coroutine, it needs a finished task to return here; awaiting it
        // completes without touching the repository. Only none is skipped: an empty id is still
        // forwarded.
        if (!queueId) return nothing();
        return m_repository->deleteQueue(std::move(*queueId), std::move(control));
    }

private:
    // The co_return makes this a coroutine, which is what produces the task.
    static QCoro::Task<> nothing() { co_return; }

    std::shared_ptr<RealTimeEventsRepository> m_repository;
};
