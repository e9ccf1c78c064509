#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

#include "domain/channels/entities/user_topic_entity.h"
#include "domain/real_time_events/entities/connection_entity.h"
#include "domain/real_time_events/entities/event_entity.h"
#include "domain/real_time_events/use_cases/real_time_events_use_cases.h"

class CancelToken;
class RandomSource;
class RealTimeService;
class ServerEmojiNames;
class Sleeper;
class UpdateOrganizationMeetingUrlUseCase;
class UpdateStreamSettingsUseCase;

// Keeps the event queue of one signed-in organization alive: registers a queue, long-polls it,
// stamps every event with the organization's id and emits it on the signal of its kind of the
// RealTimeService it was given; reports its own state on connectionStatusStream. Failed polls and
// failed registrations alike are ridden out with a growing pause (1, 2, 4, ... 20 s plus up to
// 299 ms) that a success resets and retryNow cuts short; an expired queue is replaced by
// registering a new one. A connection whose registration failed keeps trying by itself and counts
// as starting meanwhile, so the hub's checks leave it to do so.
//
// Events reach the RealTimeService on a later turn of the event loop than the poll that brought
// them, in order, and none once stop has ended or the connection is destroyed; statuses are
// emitted at once, and listeners that act on them (MultiPollingService) connect queued. A
// connection stopped or destroyed while a request or a pause is pending ends that request or pause
// at once; the work it interrupts never touches the connection again once it is gone.
class RealTimeConnection : public QObject {
    Q_OBJECT

public:
    static constexpr qint64 kDefaultMaxStreamNameLength = 20;
    static constexpr qint64 kDefaultMaxStreamDescriptionLength = 256;

    RealTimeConnection(qint64 organizationId, QString baseUrl,
                       std::shared_ptr<RegisterQueueUseCase> registerQueue,
                       std::shared_ptr<GetEventsByQueueIdUseCase> getEventsByQueueId,
                       std::shared_ptr<DeleteQueueUseCase> deleteQueue,
                       std::shared_ptr<UpdateOrganizationMeetingUrlUseCase> updateMeetingUrl,
                       std::shared_ptr<UpdateStreamSettingsUseCase> updateStreamSettings,
                       std::shared_ptr<RealTimeService> events,
                       std::shared_ptr<Sleeper> sleeper = nullptr,
                       std::shared_ptr<RandomSource> random = nullptr,
                       std::shared_ptr<ServerEmojiNames> emojiNames = nullptr,
                       QObject* parent = nullptr);
    ~RealTimeConnection() override;

    qint64 organizationId() const { return m_organizationId; }
    const QString& baseUrl() const { return m_baseUrl; }
    const std::optional<QString>& queueId() const { return m_queueId; }
    qint64 lastEventId() const { return m_lastEventId; }
    bool isActive() const { return m_isActive; }
    // A start is under way: registering, or pausing between failed registrations; or the poll
    // loop is registering a new queue in place of one the server forgot. Either is left to
    // finish; a stopped connection is neither.
    bool isStarting() const { return !m_stopped && (m_starting || m_replacingQueue); }
    qint64 maxStreamNameLength() const { return m_maxStreamNameLength; }
    qint64 maxStreamDescriptionLength() const { return m_maxStreamDescriptionLength; }
    // The user's topic policies as of the last registration.
    const QList<UserTopicEntity>& userTopics() const { return m_userTopics; }

    // Registers and starts polling; completes when the first registration has succeeded or
    // failed, never with an error. After a failure the connection registers again by itself,
    // after the growing pause, until it succeeds or is stopped. Does nothing once the connection
    // has been stopped.
    QCoro::Task<> start();
    // Ends the pause before the next registration or poll at once: the user is back, or the
    // network changed, and waiting out the back-off would only keep them waiting. Does nothing
    // when no pause runs.
    void retryNow();
    // Ends the connection: the pending poll is abandoned, the queue deleted (best effort), the
    // loop waited for. It emits no event afterwards, not even one received before.
    QCoro::Task<> stop();
    // Whether the queue answers now (a poll that does not wait for events).
    QCoro::Task<bool> checkConnection();

    // What the poll loop does with one answer: takes its queue id, stamps its events with the
    // organization, advances lastEventId to the last of them and emits each on the signal of
    // its kind (later, see above).
    void applyAnswer(EventsByQueueIdResponseEntity answer);

    // The kinds registered for, and the state read with the registration.
    static QList<EventTypes> registeredEventTypes();
    static QList<EventTypes> fetchedStateTypes();

Q_SIGNALS:
    void connectionStatusStream(const ConnectionEntity& status);

private:
    QCoro::Task<> registerQueue();
    // One registration; false when it failed (logged).
    QCoro::Task<bool> tryRegisterQueue(const char* where);
    // The registrations after a failed start, each after a pause, then the poll loop.
    QCoro::Task<> retryStart();
    QCoro::Task<> pollLoop();
    // The pause before the next attempt: `base` plus up to 299 ms; ends early on stop and on
    // retryNow.
    QCoro::Task<> pauseBeforeRetry(std::chrono::milliseconds base);
    void becomeActive();
    QCoro::Task<> fetchAndDispatch();
    void flushOutbox();
    void dispatch(const AnyEventEntity& event);
    void emitStatus(ConnectionStatus status, bool newQueue = false);

    const qint64 m_organizationId;
    const QString m_baseUrl;
    std::shared_ptr<RegisterQueueUseCase> m_registerQueue;
    std::shared_ptr<GetEventsByQueueIdUseCase> m_getEventsByQueueId;
    std::shared_ptr<DeleteQueueUseCase> m_deleteQueue;
    std::shared_ptr<UpdateOrganizationMeetingUrlUseCase> m_updateMeetingUrl;
    std::shared_ptr<UpdateStreamSettingsUseCase> m_updateStreamSettings;
    std::shared_ptr<RealTimeService> m_events;
    std::shared_ptr<Sleeper> m_sleeper;
    std::shared_ptr<RandomSource> m_random;
    // Told the address of the server's emoji names at each registration.
    std::shared_ptr<ServerEmojiNames> m_emojiNames;
    // Cancelled by stop and by the destructor: ends the pending requests and pauses.
    std::shared_ptr<CancelToken> m_stopping;
    // Ends the running pause before a retry (see retryNow); a new one for each pause.
    std::shared_ptr<CancelToken> m_pauseWake;

    std::optional<QString> m_queueId;
    qint64 m_lastEventId = -1;
    bool m_isActive = false;
    bool m_starting = false;
    bool m_replacingQueue = false;
    bool m_stopped = false;
    bool m_streamsClosed = false;
    // Events received and not yet emitted, in order.
    QList<AnyEventEntity> m_outbox;
    std::optional<QCoro::Task<>> m_loop;
    qint64 m_maxStreamNameLength = kDefaultMaxStreamNameLength;
    qint64 m_maxStreamDescriptionLength = kDefaultMaxStreamDescriptionLength;
    QList<UserTopicEntity> m_userTopics;
    std::chrono::milliseconds m_longPollTimeout;
};
