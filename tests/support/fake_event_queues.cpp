/*
 * Plays a chat server's event-queue endpoints for tests: registering a queue, long-polling it and
 * deleting it, under both /api/v1 and /json. The handlers and the test's own calls share one State
 * behind one mutex, and a poll waits on its condition variable until events, a change of the hold,
 * the end of its queue or a shutdown lets it answer. A pushed event is copied into the live queues
 * that take its type and stays there until a later poll acknowledges it by id. The handlers share
 * ownership of the State, so it can outlive the FakeEventQueues object.
 */
#include "fake_event_queues.h"

#include <QJsonDocument>
#include <QSet>

#include <condition_variable>
#include <mutex>

#include "fake_chat_server.h"

namespace {
using Clock = std::chrono::steady_clock;

// Event ids count up from 0 within each queue, so one pushed event may carry different ids in two
// queues. A queue that ended stays in the list with alive false, and lookups pass over it.
struct Queue {
    QString id;
    QSet<QString> eventTypes;  // empty: every type
    qint64 nextEventId = 0;
    QList<QJsonObject> events;  // not yet acknowledged, in id order
    bool alive = true;
};

// A parameter from the query or a form body, where the server reads parameters; never from a
// JSON body.
std::optional<QString> parameter(const RecordedRequest& request, const QString& key) {
    for (const auto& [name, value] : request.query) {
        if (name == key) return value;
    }
    // Matched as a part of the header, so a charset after the type does no harm.
    if (!request.header("content-type").contains("application/x-www-form-urlencoded"))
        return std::nullopt;
    for (const auto& [name, value] : request.form()) {
        if (name == key) return value;
    }
    return std::nullopt;
}

// Null means the parameter is absent, which registerQueue tells apart from an empty list. Text
// that is not a JSON array gives an empty list.
std::optional<QStringList> listParameter(const RecordedRequest& request, const QString& key) {
    const auto text = parameter(request, key);
    if (!text) return std::nullopt;
    QStringList out;
    for (const QJsonValue& item : QJsonDocument::fromJson(text->toUtf8()).array())
        out.append(item.toString());
    return out;
}

FakeResponse badQueue(const QString& queueId) {
    return FakeResponse::json(QJsonObject{{"result", "error"},
                                          {"msg", "Bad event queue ID: " + queueId},
                                          {"code", "BAD_EVENT_QUEUE_ID"},
                                          {"queue_id", queueId}},
                              400);
}
}  // namespace

// registerQueue, poll and deleteQueue lock the mutex themselves. find and authorized expect the
// caller to hold it already, and must not lock it again, as it is not recursive.
struct FakeEventQueues::State {
    mutable std::mutex mutex;
    std::condition_variable changed;
    QSet<QByteArray> basicCredentials;  // "Basic ..." header values
    QSet<QString> sessions;
    RealmState realm;
    QJsonArray userTopics;
    std::chrono::milliseconds heartbeatAfter{60000};
    int registerFailureStatus = 0;
    QString registerFailureCode;
    int pollFailureStatus = 0;
    QString pollFailureCode;
    std::chrono::milliseconds registerDelay{0};
    QList<qint64> dropped;
    QList<std::shared_ptr<Queue>> queues;
    QList<QStringList> registrations;
    int nextQueue = 1;
    QString queuePrefix = QStringLiteral("queue-");
    bool held = false;
    int dropsLeft = 0;
    int waiting = 0;
    bool closing = false;

    std::shared_ptr<Queue> find(const QString& id) const {
        for (const auto& queue : queues) {
            if (queue->id == id && queue->alive) return queue;
        }
        return nullptr;
    }

    bool authorized(const RecordedRequest& request) const {
        if (request.path.startsWith(QLatin1String("/json/"))) {
            const QString cookies = QString::fromUtf8(request.header("cookie"));
            for (const QString& part : cookies.split(QLatin1Char(';'))) {
                const QString cookie = part.trimmed();
                // 17 is the length of the prefix, so "__Host-sessionid=abc" is looked up as "abc".
                if (cookie.startsWith(QLatin1String("__Host-sessionid=")) &&
                    sessions.contains(cookie.mid(17)))
                    return true;
            }
            return false;
        }
        return basicCredentials.contains(request.header("authorization"));
    }

    FakeResponse registerQueue(const RecordedRequest& request) {
        std::lock_guard lock(mutex);
        if (!authorized(request))
            return FakeResponse::error(401, "Invalid API key", "UNAUTHORIZED");
        // Refused before anything is recorded, so a failed registration neither makes a queue nor
        // counts in registrationCount.
        if (registerFailureStatus)
            return FakeResponse::error(registerFailureStatus, "Refused", registerFailureCode);
        const auto types = listParameter(request, QStringLiteral("event_types"));
        const auto fetched = listParameter(request, QStringLiteral("fetch_event_types"));
        registrations.append(types.value_or(QStringList{QStringLiteral("*")}));
        auto queue = std::make_shared<Queue>();
        // The counter runs on over a stop and restart of the server: after queue-1 comes queue-2,
        // not the dead id again.
        queue->id = queuePrefix + QString::number(nextQueue++);
        if (types) queue->eventTypes = QSet<QString>(types->begin(), types->end());
        queues.append(queue);

        // The first event has id 0, so a client that polls with this -1 acknowledges nothing yet.
        QJsonObject answer{{"queue_id", queue->id},
                           {"last_event_id", -1},
                           {"zulip_feature_level", 378},
                           {"zulip_version", "10.0"}};
        // Without fetch_event_types the server fetches the state of event_types, and without
        // either the whole state.
        const auto wants = [&](const QString& type) {
            // One list replaces the other, they are not joined: with event_types ["user_topic"]
            // and fetch_event_types ["realm"], the realm fields go out and user_topics does not.
            const auto& list = fetched ? fetched : types;
            return !list || list->contains(type);
        };
        if (wants(QStringLiteral("realm"))) {
            if (realm.jitsiServerUrl)
                answer.insert("realm_jitsi_server_url", *realm.jitsiServerUrl);
            if (realm.maxStreamNameLength)
                answer.insert("max_stream_name_length", *realm.maxStreamNameLength);
            if (realm.maxStreamDescriptionLength)
                answer.insert("max_stream_description_length", *realm.maxStreamDescriptionLength);
            if (realm.longpollTimeoutSeconds)
                answer.insert("event_queue_longpoll_timeout_seconds",
                              *realm.longpollTimeoutSeconds);
            if (realm.serverEmojiDataUrl)
                answer.insert("server_emoji_data_url", *realm.serverEmojiDataUrl);
        }
        if (wants(QStringLiteral("user_topic"))) answer.insert("user_topics", userTopics);
        FakeResponse response = FakeResponse::success(answer);
        // Only the answer is delayed. The queue is live already, so events pushed while the client
        // still waits for its id are kept for its first poll.
        response.delayMs = static_cast<int>(registerDelay.count());
        return response;
    }

    FakeResponse poll(const RecordedRequest& request) {
        std::unique_lock lock(mutex);
        if (!authorized(request))
            return FakeResponse::error(401, "Invalid API key", "UNAUTHORIZED");
        const QString queueId = parameter(request, QStringLiteral("queue_id")).value_or(QString());
        const qint64 lastEventId =
            parameter(request, QStringLiteral("last_event_id")).value_or("-1").toLongLong();
        const bool dontBlock =
            parameter(request, QStringLiteral("dont_block")) == QStringLiteral("true");
        auto queue = find(queueId);
        if (!queue) return badQueue(queueId);
        // Comes after the lookup, so a poll of a dead queue gets the bad-queue answer even while
        // polls are set to fail.
        if (pollFailureStatus)
            return FakeResponse::error(pollFailureStatus, "Refused", pollFailureCode);
        // A last_event_id of 4 drops events 0 to 4 and keeps 5. Nothing is removed on sending, so
        // a client that lost an answer gets the same events again by repeating its old id.
        queue->events.removeIf(
            [&](const QJsonObject& event) { return event["id"].toInteger() <= lastEventId; });

        const auto deadline = Clock::now() + heartbeatAfter;
        // Each way out of the loop must take this back, or waitingPolls would go on counting a
        // poll that has ended.
        ++waiting;
        changed.notify_all();
        while (true) {
            // Tested before alive, because a server stop sets both: the polls it interrupts get
            // 503, not the bad-queue answer.
            if (closing) {
                --waiting;
                return FakeResponse::error(503, "Shutting down");
            }
            if (!queue->alive) {
                --waiting;
                return badQueue(queueId);
            }
            // A hold outranks both waiting events and dont_block. Without one, dont_block on an
            // empty queue answers with an empty list.
            if (!held && (!queue->events.isEmpty() || dontBlock)) break;
            if (!held && Clock::now() >= deadline) {
                // The heartbeat takes an id and joins the queue like a pushed event, so it too is
                // sent again until acknowledged.
                QJsonObject heartbeat{{"type", "heartbeat"}, {"id", queue->nextEventId++}};
                queue->events.append(heartbeat);
                break;
            }
            // Gives up the mutex while waiting, so that push and the other calls can get in. The
            // short limit is needed because nothing signals that the deadline has passed.
            changed.wait_for(lock, std::chrono::milliseconds(20));
        }
        --waiting;
        QJsonArray events;
        for (const QJsonObject& event : std::as_const(queue->events)) events.append(event);
        FakeResponse answer = FakeResponse::success({{"events", events}});
        // Only answers that carry events use up a drop. A body of 100 bytes is announced whole but
        // cut after 50, and its events stay queued for the client's next try.
        if (!events.isEmpty() && dropsLeft > 0) {
            --dropsLeft;
            dropped.append(lastEventId);
            answer.cutAfter = answer.body.size() / 2;
        }
        return answer;
    }

    FakeResponse deleteQueue(const RecordedRequest& request) {
        std::lock_guard lock(mutex);
        if (!authorized(request))
            return FakeResponse::error(401, "Invalid API key", "UNAUTHORIZED");
        const QString queueId = parameter(request, QStringLiteral("queue_id")).value_or(QString());
        const auto queue = find(queueId);
        if (!queue) return badQueue(queueId);
        queue->alive = false;
        // Wakes a poll still waiting on this queue, which then answers that the queue is bad.
        changed.notify_all();
        return FakeResponse::success();
    }
};

FakeEventQueues::FakeEventQueues(FakeChatServer& server) : d(std::make_shared<State>()) {
    const auto state = d;
    for (const QString& base : {QStringLiteral("/api/v1"), QStringLiteral("/json")}) {
        server.on("POST", base + "/register",
                  [state](const RecordedRequest& r) { return state->registerQueue(r); });
        server.on("GET", base + "/events",
                  [state](const RecordedRequest& r) { return state->poll(r); });
        server.on("DELETE", base + "/events",
                  [state](const RecordedRequest& r) { return state->deleteQueue(r); });
    }
    // A server that goes down loses its queues: a client's polls after it came back get
    // BAD_EVENT_QUEUE_ID, its registrations new queues.
    server.onStop([state] {
        std::lock_guard lock(state->mutex);
        // closing sends the waiting polls away now. The alive flags matter after the restart, when
        // closing is false again and the old ids must still be refused.
        state->closing = true;
        for (const auto& queue : std::as_const(state->queues)) queue->alive = false;
        state->changed.notify_all();
    });
    server.onListenAgain([state] {
        std::lock_guard lock(state->mutex);
        state->closing = false;
    });
}

// Does not wait for polls in progress: they wake, answer 503 and finish on the State their handler
// still holds.
FakeEventQueues::~FakeEventQueues() {
    std::lock_guard lock(d->mutex);
    d->closing = true;
    d->changed.notify_all();
}

void FakeEventQueues::acceptBasic(const QString& email, const QString& apiKey) {
    std::lock_guard lock(d->mutex);
    // Stored as the whole header value, since authorized compares the Authorization header as it
    // stands.
    d->basicCredentials.insert("Basic " + (email + QLatin1Char(':') + apiKey).toUtf8().toBase64());
}

void FakeEventQueues::acceptSession(const QString& sessionId) {
    std::lock_guard lock(d->mutex);
    d->sessions.insert(sessionId);
}

void FakeEventQueues::setRealmState(const RealmState& state) {
    std::lock_guard lock(d->mutex);
    d->realm = state;
}

void FakeEventQueues::setUserTopics(const QJsonArray& topics) {
    std::lock_guard lock(d->mutex);
    d->userTopics = topics;
}

// Holds for polls that arrive later, as a waiting poll has already fixed its deadline.
void FakeEventQueues::setHeartbeatAfter(std::chrono::milliseconds quiet) {
    std::lock_guard lock(d->mutex);
    d->heartbeatAfter = quiet;
}

// A status of 0 lets registrations through again.
void FakeEventQueues::failRegistrations(int status, const QString& code) {
    std::lock_guard lock(d->mutex);
    d->registerFailureStatus = status;
    d->registerFailureCode = code;
}

// Returns how many queues took the event, which is 0 when no live queue wants its type.
int FakeEventQueues::push(QJsonObject event) {
    std::lock_guard lock(d->mutex);
    const QString type = event["type"].toString();
    int delivered = 0;
    for (const auto& queue : std::as_const(d->queues)) {
        if (!queue->alive) continue;
        if (!queue->eventTypes.isEmpty() && !queue->eventTypes.contains(type)) continue;
        // Overwrites the id in this call's own copy for each queue: with one queue at 3 and
        // another at 0, the same event is stored as 3 and as 0.
        event["id"] = queue->nextEventId++;
        queue->events.append(event);
        ++delivered;
    }
    d->changed.notify_all();
    return delivered;
}

void FakeEventQueues::holdPolls(bool hold) {
    std::lock_guard lock(d->mutex);
    d->held = hold;
    d->changed.notify_all();
}

// Adds to the drops still due: calls with 1 and 2 cut the next three answers that carry events.
void FakeEventQueues::dropAnswers(int count) {
    std::lock_guard lock(d->mutex);
    d->dropsLeft += count;
}

// The returned events are those not acknowledged, so some may have been sent already. An unknown
// or dead id gives an empty list.
QList<QJsonObject> FakeEventQueues::expireQueue(const QString& queueId) {
    std::lock_guard lock(d->mutex);
    QList<QJsonObject> discarded;
    if (const auto queue = d->find(queueId)) {
        queue->alive = false;
        discarded = std::exchange(queue->events, {});
    }
    d->changed.notify_all();
    return discarded;
}

// Read when a poll arrives, so one already waiting is not affected. A status of 0 ends the
// failures.
void FakeEventQueues::failPolls(int status, const QString& code) {
    std::lock_guard lock(d->mutex);
    d->pollFailureStatus = status;
    d->pollFailureCode = code;
}

// Queues already registered keep their ids.
void FakeEventQueues::setQueueIdPrefix(const QString& prefix) {
    std::lock_guard lock(d->mutex);
    d->queuePrefix = prefix;
}

void FakeEventQueues::setRegisterDelay(std::chrono::milliseconds delay) {
    std::lock_guard lock(d->mutex);
    d->registerDelay = delay;
}

// Holds the last_event_id of each poll whose answer was cut, in order, to compare with what the
// client asks next.
QList<qint64> FakeEventQueues::droppedPolls() const {
    std::lock_guard lock(d->mutex);
    return d->dropped;
}

QStringList FakeEventQueues::liveQueueIds() const {
    std::lock_guard lock(d->mutex);
    QStringList ids;
    for (const auto& queue : d->queues) {
        if (queue->alive) ids.append(queue->id);
    }
    return ids;
}

QList<QStringList> FakeEventQueues::registeredEventTypes() const {
    std::lock_guard lock(d->mutex);
    return d->registrations;
}

// Counts polls inside the wait loop, held ones included, so a test can tell that a client's poll
// has arrived before it pushes or expires.
int FakeEventQueues::waitingPolls() const {
    std::lock_guard lock(d->mutex);
    return d->waiting;
}

// Counts accepted registrations, including those whose queue has since ended.
int FakeEventQueues::registrationCount() const {
    std::lock_guard lock(d->mutex);
    return static_cast<int>(d->registrations.size());
}
