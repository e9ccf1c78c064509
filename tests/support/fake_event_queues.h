#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>

class FakeChatServer;

// The server's event queues, on a fake chat server, as its API description has them:
//   POST /register   reads `event_types` and `fetch_event_types` (JSON arrays) from the query or
//                    a form body, never from a JSON body; the queue delivers only the types it
//                    registered for (heartbeats always); the answer carries the state of the
//                    fetched types only ("realm": limits, meeting address, long-poll time-out,
//                    emoji data address; "user_topic": the topics list).
//   GET /events      acknowledges `last_event_id` (drops the events up to it), answers at once
//                    when newer events wait or with `dont_block`, else holds the request until
//                    events come or a heartbeat is due; 400 BAD_EVENT_QUEUE_ID for an unknown,
//                    expired or deleted queue.
//   DELETE /events   removes the queue.
// Under "/api/v1" requests need an accepted Basic credential, under "/json" an accepted session
// cookie; anything else gets 401. Event ids of a queue count from 0. A server that stops
// listening loses its queues (FakeChatServer::stopListening).
class FakeEventQueues {
public:
    // The organization state the register answer carries for the fetched types; an absent value
    // is left out of the answer.
    struct RealmState {
        std::optional<QString> jitsiServerUrl;
        std::optional<qint64> maxStreamNameLength = 60;
        std::optional<qint64> maxStreamDescriptionLength = 1024;
        std::optional<qint64> longpollTimeoutSeconds = 90;
        // Where the server's emoji data file is (server_emoji_data.h serves one).
        std::optional<QString> serverEmojiDataUrl = std::nullopt;
    };

    explicit FakeEventQueues(FakeChatServer& server);
    ~FakeEventQueues();
    FakeEventQueues(const FakeEventQueues&) = delete;
    FakeEventQueues& operator=(const FakeEventQueues&) = delete;

    void acceptBasic(const QString& email, const QString& apiKey);
    void acceptSession(const QString& sessionId);
    void setRealmState(const RealmState& state);
    void setUserTopics(const QJsonArray& topics);
    // Quiet time after which a waiting poll is answered with a heartbeat.
    void setHeartbeatAfter(std::chrono::milliseconds quiet);
    // Answers registrations with this error instead (status 0: register normally again).
    void failRegistrations(int status, const QString& code = QStringLiteral("BAD_REQUEST"));
    // Answers polls of live queues with this error instead (status 0: poll normally again).
    void failPolls(int status, const QString& code = QStringLiteral("BAD_REQUEST"));
    // Queue ids are this followed by a count from 1 ("queue-" unless set).
    void setQueueIdPrefix(const QString& prefix);
    // Registrations are answered only after this long.
    void setRegisterDelay(std::chrono::milliseconds delay);

    // Adds the event (without "id") to every live queue registered for its type; the number of
    // queues it went to.
    int push(QJsonObject event);
    // While held, polls wait even when events are there; releasing answers them.
    void holdPolls(bool hold);
    // The next `count` more poll answers that carry events are cut off mid-body; their events stay
    // queued, as the client acknowledged none of them.
    void dropAnswers(int count);
    // Discards the queue and its events (returned); its polls get BAD_EVENT_QUEUE_ID from now on.
    QList<QJsonObject> expireQueue(const QString& queueId);

    QStringList liveQueueIds() const;
    // The event types each registration asked for, in order ("*" when it named none).
    QList<QStringList> registeredEventTypes() const;
    // Polls now waiting for events.
    int waitingPolls() const;
    // The last_event_id of each poll whose answer was cut off, in order.
    QList<qint64> droppedPolls() const;
    int registrationCount() const;

    struct State;

private:
    std::shared_ptr<State> d;
};
