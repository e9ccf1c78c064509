/*
 * Abstract boundary for the life of an event queue: register it, ask for its events by queue id,
 * delete it. Each operation is asynchronous and takes its own RequestControl, so calls are
 * controlled independently of each other.
 */
#pragma once

#include <QString>

#include <QCoroTask>

#include "core/http/request_control.h"
#include "domain/real_time_events/entities/event_queue_entities.h"

// One organization's event queue on its server.
class RealTimeEventsRepository {
public:
    virtual ~RealTimeEventsRepository() = default;

    virtual QCoro::Task<RegisterQueueEntity> registerQueue(RegisterQueueRequestBodyEntity body,
                                                           RequestControl control) = 0;
    virtual QCoro::Task<EventsByQueueIdResponseEntity> getEventsByQueueId(
        EventsByQueueIdRequestBodyEntity body, RequestControl control) = 0;
    virtual QCoro::Task<> deleteQueue(QString queueId, RequestControl control) = 0;
};
