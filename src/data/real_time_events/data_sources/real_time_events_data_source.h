/*
 * Interface for the life of an event queue: register it, fetch its events by queue id, delete it.
 * Each call takes its own RequestControl.
 */
#pragma once

#include <QString>

#include <QCoroTask>

#include "core/http/request_control.h"
#include "data/real_time_events/dto/event_queue_dtos.h"

class RealTimeEventsDataSource {
public:
    /* Lets an implementation be destroyed correctly through a pointer to this interface. */
    virtual ~RealTimeEventsDataSource() = default;

    virtual QCoro::Task<RegisterQueueResponseDto> registerQueue(RegisterQueueRequestBodyDto body,
                                                                RequestControl control) = 0;
    virtual QCoro::Task<EventByQueueIdResponseDto> getEventsByQueueId(
        GetEventsByQueueIdBodyDto body, RequestControl control) = 0;
    virtual QCoro::Task<> deleteQueue(QString queueId, RequestControl control) = 0;
};
