/*
 * Runs one organization's event queue as a chain of coroutines. start registers a queue and hands
 * over to pollLoop, or to retryStart when that fails; answers go through applyAnswer into the
 * outbox, and flushOutbox emits them on a later turn. The object may be destroyed during a
 * co_await, so a coroutine that uses members afterwards holds a QPointer and checks it first. Two
 * tokens end waits early: m_stopping for good, m_pauseWake for a single pause. stop sets its flags
 * before it cancels, so that whatever resumes finds them set.
 */
#include "services/real_time/real_time_connection.h"

#include <QPointer>

#include <exception>

#include "core/http/cancel_token.h"
#include "core/http/http_error.h"
#include "core/utils/async_guard.h"
#include "core/utils/sleeper.h"
#include "data/real_time_events/real_time_logging.h"
#include "domain/organizations/organizations_use_cases.h"
#include "services/emoji/server_emoji_names.h"
#include "services/real_time/per_organization_http_client_factory.h"
#include "services/real_time/real_time_service.h"

using namespace std::chrono_literals;

namespace {
constexpr auto kFirstDelay = 1000ms;
constexpr auto kLongestDelay = 20000ms;
constexpr int kJitterBoundMs = 300;
// Beyond the server's own long-poll limit, for the answer to travel.
constexpr auto kLongPollMargin = 15s;
// A non-blocking check and the deletion of a queue answer at once or not at all; a server that
// does not answer must not hold up the repair of the other organizations or a sign-out.
constexpr auto kShortRequestTimeout = 15s;

// Gives the pauses 1000, 2000, 4000, 8000 and 16000 ms; the next doubling, 32000, is cut to 20000
// and stays there. The jitter is added in pauseBeforeRetry and does not enter the doubling.
std::chrono::milliseconds nextDelay(std::chrono::milliseconds delay) {
    return std::min(delay * 2, std::chrono::milliseconds(kLongestDelay));
}

// Needs both the status and the code in a JSON object body. A 400 with another code or without
// such a body counts as an ordinary failure: the queue is kept and polled again after a pause.
bool isBadEventQueue(const HttpError& error) {
    if (error.status() != 400) return false;
    const auto body = error.jsonObjectBody();
    return body &&
           body->value(QStringLiteral("code")).toString() == QLatin1String("BAD_EVENT_QUEUE_ID");
}
}  // namespace

// A null sleeper or random source is replaced by the real one, while emojiNames may stay null and
// is tested before use. The long-poll time-out set here holds until the first registration brings
// the server's own.
RealTimeConnection::RealTimeConnection(
    qint64 organizationId, QString baseUrl, std::shared_ptr<RegisterQueueUseCase> registerQueue,
    std::shared_ptr<GetEventsByQueueIdUseCase> getEventsByQueueId,
    std::shared_ptr<DeleteQueueUseCase> deleteQueue,
    std::shared_ptr<UpdateOrganizationMeetingUrlUseCase> updateMeetingUrl,
    std::shared_ptr<UpdateStreamSettingsUseCase> updateStreamSettings,
    std::shared_ptr<RealTimeService> events, std::shared_ptr<Sleeper> sleeper,
    std::shared_ptr<RandomSource> random, std::shared_ptr<ServerEmojiNames> emojiNames,
    QObject* parent)
    : QObject(parent)
    , m_organizationId(organizationId)
    , m_baseUrl(std::move(baseUrl))
    , m_registerQueue(std::move(registerQueue))
    , m_getEventsByQueueId(std::move(getEventsByQueueId))
    , m_deleteQueue(std::move(deleteQueue))
    , m_updateMeetingUrl(std::move(updateMeetingUrl))
    , m_updateStreamSettings(std::move(updateStreamSettings))
    , m_events(std::move(events))
    , m_sleeper(sleeper ? std::move(sleeper) : std::make_shared<TimerSleeper>())
    , m_random(random ? std::move(random) : std::make_shared<SystemRandomSource>())
    , m_emojiNames(std::move(emojiNames))
    , m_stopping(std::make_shared<CancelToken>())
    , m_longPollTimeout(
          std::chrono::seconds(PerOrganizationHttpClientFactory::kReceiveTimeoutSeconds)) {}

// Unlike stop, this reports no status and sends no deletion, so the queue is left on the server.
// Where it should be deleted, stop has to be awaited first.
RealTimeConnection::~RealTimeConnection() {
    m_isActive = false;
    m_streamsClosed = true;
    // Pending requests and pauses end with the next turn of the event loop; their coroutines
    // find the connection gone and leave.
    m_stopping->cancel();
    if (m_pauseWake) m_pauseWake->cancel();
}

QList<EventTypes> RealTimeConnection::registeredEventTypes() {
    return {EventTypes::message,       EventTypes::updateMessageFlags, EventTypes::reaction,
            EventTypes::typing,        EventTypes::presence,           EventTypes::updateMessage,
            EventTypes::deleteMessage, EventTypes::subscription,       EventTypes::userTopic,
            EventTypes::realmUser};
}

QList<EventTypes> RealTimeConnection::fetchedStateTypes() {
    return {EventTypes::realm, EventTypes::userTopic};
}

QCoro::Task<> RealTimeConnection::registerQueue() {
    const QPointer<RealTimeConnection> self(this);
    // The local copy keeps the use case alive while the request is pending, even if the connection
    // and its members are destroyed meanwhile.
    const auto useCase = m_registerQueue;
    RegisterQueueRequestBodyEntity body;
    body.eventTypes = registeredEventTypes();
    body.fetchEventTypes = fetchedStateTypes();
    RequestControl control;
    control.cancelToken = m_stopping;
    auto request = useCase->call(std::move(body), std::move(control));
    const RegisterQueueEntity answer = co_await request;
    if (!self) co_return;
    if (m_stopped) {
        // Answered after stop looked for a queue to delete: nobody will poll this one.
        const auto deletion = m_deleteQueue;
        // No cancel token here: stop cancels m_stopping, and that would end this deletion too.
        RequestControl deleteControl;
        deleteControl.receiveTimeout = kShortRequestTimeout;
        // Not awaited, because stop may be waiting for the loop that runs this registration and
        // would then wait for the deletion as well.
        fireAndForget(deletion->call(answer.queueId, std::move(deleteControl)),
                      "RealTimeConnection.deleteLateQueue");
        co_return;
    }

    m_queueId = answer.queueId;
    m_lastEventId = answer.lastEventId;
    m_maxStreamNameLength = answer.maxStreamNameLength.value_or(kDefaultMaxStreamNameLength);
    m_maxStreamDescriptionLength =
        answer.maxStreamDescriptionLength.value_or(kDefaultMaxStreamDescriptionLength);
    // Replaced as a whole: an answer without topics empties the list of the previous registration.
    m_userTopics = answer.userTopics.value_or(QList<UserTopicEntity>());
    // A server that names 90 s gets 90 + 15 = 105 s; one that names nothing gets the 180 s
    // default. The margin keeps the client from giving up on a poll that the server is just about
    // to answer.
    m_longPollTimeout =
        answer.eventQueueLongpollTimeoutSeconds
            ? std::chrono::seconds(*answer.eventQueueLongpollTimeoutSeconds) + kLongPollMargin
            : std::chrono::seconds(PerOrganizationHttpClientFactory::kReceiveTimeoutSeconds);
    qCDebug(lcRealTime) << "Registered queue of organization" << m_organizationId;
    if (m_emojiNames)
        m_emojiNames->setDataUrl(m_organizationId,
                                 QUrl(answer.serverEmojiDataUrl.value_or(QString())));

    // Both row updates run side by side; either failing fails the registration once both ended.
    const auto meetingUrl = m_updateMeetingUrl;
    const auto streamSettings = m_updateStreamSettings;
    auto meetingWrite = meetingUrl->call(m_organizationId, answer.realmJitsiServerUrl);
    auto limitsWrite =
        streamSettings->call(m_organizationId, m_maxStreamNameLength, m_maxStreamDescriptionLength);
    // A failure of the first write is held back until the second has ended, so neither is left
    // unawaited. If both fail, the first one's exception is thrown and the other is dropped.
    std::exception_ptr failure;
    try {
        co_await meetingWrite;
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        co_await limitsWrite;
    } catch (...) {
        if (!failure) failure = std::current_exception();
    }
    if (failure) std::rethrow_exception(failure);
}

// Turns an exception of registerQueue into a logged false. True does not prove that a queue is
// held: registerQueue also returns normally when the connection was stopped or destroyed
// meanwhile, so callers check for that before they act on the result. No member is used after the
// co_await, hence no QPointer.
QCoro::Task<bool> RealTimeConnection::tryRegisterQueue(const char* where) {
    try {
        co_await registerQueue();
    } catch (...) {
        inspectError(std::current_exception(), where);
        co_return false;
    }
    co_return true;
}

QCoro::Task<> RealTimeConnection::start() {
    const QPointer<RealTimeConnection> self(this);
    // A repeated start on a running connection only reports `active` again; it registers nothing
    // and starts no second loop.
    if (m_isActive) {
        emitStatus(ConnectionStatus::active);
        co_return;
    }
    if (m_stopped || m_starting) co_return;
    // Stays set through the pauses of retryStart until becomeActive clears it, so a second start
    // in that time returns without effect.
    m_starting = true;
    emitStatus(ConnectionStatus::connecting);
    const bool registered = co_await tryRegisterQueue("RealTimeConnection.start");
    if (!self) co_return;
    // Stopped while registering: stop has reported and deleted what there was to delete.
    if (m_stopped) {
        m_starting = false;
        co_return;
    }
    if (!registered) {
        emitStatus(ConnectionStatus::inactive);
        // m_loop keeps the running task for stop to wait on. retryStart goes on into pollLoop
        // within the same task, so one handle covers both.
        m_loop.emplace(retryStart());
        co_return;
    }
    becomeActive();
    m_loop.emplace(pollLoop());
}

// Begins with a pause, since start has just failed: about 1 s, an attempt, about 2 s, an attempt,
// and so on. When stopped it leaves without a status, as stop has already reported `inactive`.
QCoro::Task<> RealTimeConnection::retryStart() {
    const QPointer<RealTimeConnection> self(this);
    std::chrono::milliseconds delay = kFirstDelay;
    while (true) {
        co_await pauseBeforeRetry(delay);
        if (!self || m_stopped) co_return;
        delay = nextDelay(delay);
        emitStatus(ConnectionStatus::connecting);
        const bool registered = co_await tryRegisterQueue("RealTimeConnection.retryStart");
        if (!self || m_stopped) co_return;
        if (registered) break;
        emitStatus(ConnectionStatus::inactive);
    }
    becomeActive();
    co_await pollLoop();
}

// The flags change before the signal, so a listener that asks isActive or isStarting gets the new
// state. The caller must have a registered queue, whose id goes out with the status, and must run
// pollLoop afterwards.
void RealTimeConnection::becomeActive() {
    m_starting = false;
    m_isActive = true;
    emitStatus(ConnectionStatus::active, true);
}

QCoro::Task<> RealTimeConnection::pauseBeforeRetry(std::chrono::milliseconds base) {
    const QPointer<RealTimeConnection> self(this);
    const auto sleeper = m_sleeper;
    const auto wake = std::make_shared<CancelToken>();
    m_pauseWake = wake;
    // stop cancels only the token it finds in m_pauseWake. A pause that begins after that has to
    // look at m_stopping itself, or stop would wait for it to run its full length.
    if (m_stopping->isCancelled()) wake->cancel();
    // A base of 4000 ms and a draw of 250 give 4250 ms. The random part spreads out connections
    // that failed at the same moment.
    const auto pause = base + std::chrono::milliseconds(m_random->bounded(kJitterBoundMs));
    auto sleep = sleeper->sleep(pause, wake);
    co_await sleep;
    // Clears only its own token; another pause may have put a newer one in its place.
    if (self && m_pauseWake == wake) m_pauseWake.reset();
}

// Shortens the pause but does not reset the back-off: if a 4 s pause is cut and the attempt fails,
// the next one is 8 s.
void RealTimeConnection::retryNow() {
    if (m_pauseWake) m_pauseWake->cancel();
}

// Each pass is one fetchAndDispatch with three outcomes. Success resets the back-off and polls
// again at once. A lost queue is replaced by registering, the first time without a pause. After
// another failure the queue and m_lastEventId stay as they are, so the poll after the pause asks
// from the same position and skips no event.
QCoro::Task<> RealTimeConnection::pollLoop() {
    const QPointer<RealTimeConnection> self(this);
    std::chrono::milliseconds delay = kFirstDelay;
    // True during a run of failed polls, so that `inactive` is reported at its start and `active`
    // at its end, not at each pass.
    bool hadError = false;
    while (self && m_isActive) {
        // The exception is carried out of the handlers because C++ allows no co_await inside a
        // catch block, and the repair below has to wait.
        std::exception_ptr failure;
        bool badQueue = false;
        try {
            co_await fetchAndDispatch();
        } catch (const HttpError& error) {
            failure = std::current_exception();
            badQueue = isBadEventQueue(error);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self) co_return;
        if (!failure) {
            if (hadError) emitStatus(ConnectionStatus::active);
            delay = kFirstDelay;
            hadError = false;
            continue;
        }
        // Stopped while the pass ran: its failure is the abandoned request, nothing to repair.
        if (!m_isActive) co_return;
        inspectError(failure, "RealTimeConnection.poll");
        if (badQueue) {
            // The connection counts as starting while it registers a queue in place of the lost
            // one: at once, then after each failure with the growing pause. A check set off by
            // this `inactive` leaves it to finish.
            m_replacingQueue = true;
            if (!hadError) emitStatus(ConnectionStatus::inactive);
            // Separate from `delay`: the registrations begin their back-off at 1 s however far the
            // failed polls had come.
            std::chrono::milliseconds registerDelay = kFirstDelay;
            while (!co_await tryRegisterQueue("RealTimeConnection.reregister")) {
                if (!self || !m_isActive) co_return;
                // Each failure is reported, as a failed start's: the check that follows closes
                // the connection of an organization signed out meanwhile.
                emitStatus(ConnectionStatus::inactive);
                co_await pauseBeforeRetry(registerDelay);
                if (!self || !m_isActive) co_return;
                registerDelay = nextDelay(registerDelay);
            }
            // A registration also counts as successful when the connection is gone, so this test
            // comes before any member is touched.
            if (!self) co_return;
            m_replacingQueue = false;
            if (!m_isActive) co_return;
            // The `true` marks a newly registered queue; recovery from ordinary failures reports
            // `active` without it.
            emitStatus(ConnectionStatus::active, true);
            delay = kFirstDelay;
            hadError = false;
            continue;
        }
        if (!hadError) emitStatus(ConnectionStatus::inactive);
        co_await pauseBeforeRetry(delay);
        // Only destruction is tested here; a stop during the pause is caught by the loop's
        // condition.
        if (!self) co_return;
        delay = nextDelay(delay);
        hadError = true;
    }
}

// One pass of the poll loop. Without a queue it only registers one and leaves the polling to the
// next pass. Errors go up to pollLoop, which decides between a retry and a new queue.
QCoro::Task<> RealTimeConnection::fetchAndDispatch() {
    const QPointer<RealTimeConnection> self(this);
    if (!m_queueId) {
        co_await registerQueue();
        co_return;
    }
    const auto useCase = m_getEventsByQueueId;
    EventsByQueueIdRequestBodyEntity body;
    body.queueId = *m_queueId;
    body.lastEventId = m_lastEventId;
    RequestControl control;
    control.cancelToken = m_stopping;
    control.receiveTimeout = m_longPollTimeout;
    // The server holds a poll up to its own limit, longer than any other request may take.
    control.deadline = m_longPollTimeout;
    auto request = useCase->call(std::move(body), std::move(control));
    EventsByQueueIdResponseEntity answer = co_await request;
    if (!self) co_return;
    applyAnswer(std::move(answer));
}

void RealTimeConnection::applyAnswer(EventsByQueueIdResponseEntity answer) {
    if (answer.queueId) m_queueId = answer.queueId;
    // constLast below needs a non-empty list, and an answer without events leaves the position
    // where it was.
    if (answer.events.isEmpty()) return;
    for (AnyEventEntity& event : answer.events) baseOf(event).organizationId = m_organizationId;
    // Taken from the last event, not the highest id, so it relies on the answer's order: events 7,
    // 8, 9 make the next poll ask from 9. It moves on before the events are emitted.
    m_lastEventId = baseOf(answer.events.constLast()).id;
    if (m_streamsClosed) return;
    // One posted call per burst, not one per event: each post wakes the event loop.
    if (!m_outbox.isEmpty()) {
        m_outbox.append(std::move(answer.events));
        return;
    }
    // An empty outbox means that no flush is pending, so this burst posts one. Bursts that arrive
    // before it runs are appended above and go out with it. Qt discards the posted call if the
    // connection is destroyed first.
    m_outbox = std::move(answer.events);
    QMetaObject::invokeMethod(this, &RealTimeConnection::flushOutbox, Qt::QueuedConnection);
}

void RealTimeConnection::flushOutbox() {
    // Emptied before the first signal: events that arrive while listeners run start a new outbox
    // with its own flush and do not alter the list being walked.
    const QList<AnyEventEntity> batch = std::exchange(m_outbox, {});
    const QPointer<RealTimeConnection> self(this);
    for (const AnyEventEntity& event : batch) {
        // A listener may stop, or close and destroy, the connection while it is being told.
        if (!self || m_streamsClosed) return;
        dispatch(event);
    }
}

// The branch is chosen at compile time for each type the variant can hold. A type without a branch
// compiles to nothing, so a new kind of event is dropped silently until it gets one here.
void RealTimeConnection::dispatch(const AnyEventEntity& event) {
    RealTimeService* const events = m_events.get();
    std::visit(
        [events](const auto& e) {
            using T = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<T, TypingEventEntity>) {
                Q_EMIT events->typingEventsStream(e);
            } else if constexpr (std::is_same_v<T, MessageEventEntity>) {
                Q_EMIT events->messageEventsStream(e);
            } else if constexpr (std::is_same_v<T, PresenceEventEntity>) {
                Q_EMIT events->presenceEventsStream(e);
            } else if constexpr (std::is_same_v<T, UpdateMessageFlagsEventEntity>) {
                Q_EMIT events->messageFlagsEventsStream(e);
            } else if constexpr (std::is_same_v<T, ReactionEventEntity>) {
                Q_EMIT events->reactionEventsStream(e);
            } else if constexpr (std::is_same_v<T, DeleteMessageEventEntity>) {
                Q_EMIT events->deleteMessageEventsStream(e);
            } else if constexpr (std::is_same_v<T, UpdateMessageEventEntity>) {
                Q_EMIT events->updateMessageEventsStream(e);
            } else if constexpr (std::is_same_v<T, SubscriptionEventEntity>) {
                Q_EMIT events->subscriptionEventsStream(e);
            } else if constexpr (std::is_same_v<T, UserTopicEventEntity>) {
                Q_EMIT events->userTopicEventsStream(e);
            }
            // Heartbeats and unsupported events go nowhere; their ids still count.
        },
        event);
}

// Runs beside the poll loop and leaves its state alone: events in the answer are not applied and
// m_lastEventId stays, so the long poll still asks for them. The outcome is emitted as a status,
// but m_isActive does not change and a failed check does not end the loop.
QCoro::Task<bool> RealTimeConnection::checkConnection() {
    const QPointer<RealTimeConnection> self(this);
    // Without an active queue there is nothing to ask; this false comes without a status, unlike
    // that of a failed check.
    if (!m_isActive || !m_queueId) co_return false;
    const auto useCase = m_getEventsByQueueId;
    EventsByQueueIdRequestBodyEntity body;
    body.queueId = *m_queueId;
    body.lastEventId = m_lastEventId;
    body.dontBlock = true;
    RequestControl control;
    control.cancelToken = m_stopping;
    control.receiveTimeout = kShortRequestTimeout;
    bool answered = false;
    try {
        auto request = useCase->call(std::move(body), std::move(control));
        const EventsByQueueIdResponseEntity answer = co_await request;
        answered = answer.result == QLatin1String("success");
    } catch (...) {
        inspectError(std::current_exception(), "RealTimeConnection.checkConnection");
    }
    if (!self) co_return false;
    emitStatus(answered ? ConnectionStatus::active : ConnectionStatus::inactive);
    co_return answered;
}

QCoro::Task<> RealTimeConnection::stop() {
    const QPointer<RealTimeConnection> self(this);
    // Both flags are set before the tokens are cancelled: the coroutines that wake up read them to
    // tell a stop from a failure, and would otherwise begin a repair.
    m_isActive = false;
    m_stopped = true;
    // Reported before the deletion, so listeners need not wait for the server's answer.
    emitStatus(ConnectionStatus::inactive);
    m_stopping->cancel();
    if (m_pauseWake) m_pauseWake->cancel();
    if (m_queueId) {
        const auto useCase = m_deleteQueue;
        // Carries no cancel token, since m_stopping has just been cancelled and would end the
        // deletion too.
        RequestControl control;
        control.receiveTimeout = kShortRequestTimeout;
        try {
            auto deletion = useCase->call(m_queueId, std::move(control));
            co_await deletion;
        } catch (...) {
            // The server drops an abandoned queue by itself after a few minutes.
            inspectError(std::current_exception(), "RealTimeConnection.stop");
        }
        if (!self) co_return;
    }
    // The cancelled request or pause lets the loop run out. A first registration still pending in
    // start is not part of m_loop; registerQueue finds m_stopped set and deletes the late queue
    // itself.
    if (m_loop) {
        co_await *m_loop;
        if (!self) co_return;
    }
    m_queueId.reset();
    // Set last: events may still go out while the deletion and the loop are awaited, and from here
    // on flushOutbox drops what is left.
    m_streamsClosed = true;
}

// The queue id goes out only with `active`. Other statuses carry an empty string even while
// m_queueId is still set, as at the beginning of stop.
void RealTimeConnection::emitStatus(ConnectionStatus status, bool newQueue) {
    Q_EMIT connectionStatusStream(ConnectionEntity{
        m_organizationId, status, newQueue,
        status == ConnectionStatus::active ? m_queueId.value_or(QString()) : QString()});
}
