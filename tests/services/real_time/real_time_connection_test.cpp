/*
 * Drives one organization's real-time connection against a fake chat server and checks what it
 * sends, what it reports and how it recovers. A connection registers an event queue, long-polls
 * it, advances its last event id with each answer and emits typed events on a RealTimeService that
 * the tests spy on. Pauses and random numbers come from fakes: with the sleeper set to hold, a
 * pause lasts until the test releases it, so back-off is checked without real waiting. Spies are
 * attached before start, since the first status is reported during it. Most tests await stop at
 * the end, so that no poll is left behind.
 */
#include <QJsonDocument>
#include <QMetaEnum>
#include <QPointer>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include "core/http/cancel_token.h"
#include "core/http/http_client.h"
#include "real_time_world.h"
#include "test_registry.h"

using namespace std::chrono_literals;
using test_support::await;

namespace {
// Milliseconds, the upper limit of the QTRY checks. They return as soon as the condition holds, so
// the length costs time only when a test fails.
constexpr int kWait = 20000;

// Reads the status out of the first argument of each recorded signal, oldest first, so a whole
// history can be compared with one list.
QList<ConnectionStatus> statuses(const QSignalSpy& spy) {
    QList<ConnectionStatus> out;
    for (const QList<QVariant>& call : spy) out.append(call[0].value<ConnectionEntity>().status);
    return out;
}

// The path is compared whole and without the query, so /api/v1/events finds polls whatever their
// last_event_id. The result is a copy in order of arrival and does not grow with later requests;
// QTRY checks must call this again.
QList<RecordedRequest> requestsTo(const FakeChatServer& server, const QString& method,
                                  const QString& path) {
    QList<RecordedRequest> out;
    for (const RecordedRequest& request : server.requests()) {
        if (request.method == method && request.path == path) out.append(request);
    }
    return out;
}

// The organization of the one record a spy caught; -2 when it caught none or several.
template <typename T>
qint64 stampOf(const QSignalSpy& spy) {
    // Demands exactly one record, so comparing the result with an organization's id also catches a
    // missing or a doubled signal.
    return spy.size() == 1 ? spy[0][0].value<T>().organizationId : -2;
}

// A connection's statuses and every event signal of the RealTimeService it emits on, counted.
struct Spies {
    // Has to be built before start or applyAnswer, because a QSignalSpy records only what is
    // emitted after it connects.
    Spies(RealTimeConnection* c, RealTimeService* e)
        : status(c, &RealTimeConnection::connectionStatusStream)
        , typing(e, &RealTimeService::typingEventsStream)
        , message(e, &RealTimeService::messageEventsStream)
        , flags(e, &RealTimeService::messageFlagsEventsStream)
        , reaction(e, &RealTimeService::reactionEventsStream)
        , presence(e, &RealTimeService::presenceEventsStream)
        , deletion(e, &RealTimeService::deleteMessageEventsStream)
        , update(e, &RealTimeService::updateMessageEventsStream)
        , subscription(e, &RealTimeService::subscriptionEventsStream)
        , userTopic(e, &RealTimeService::userTopicEventsStream) {}
    // The order matches the initializer list of the constructor, which C++ runs in the order of
    // declaration.
    QSignalSpy status, typing, message, flags, reaction, presence, deletion, update, subscription,
        userTopic;
    // Leaves the statuses out: the sum covers the nine event signals only, so zero means that
    // nothing reached the service's listeners.
    int events() const {
        return static_cast<int>(typing.size() + message.size() + flags.size() + reaction.size() +
                                presence.size() + deletion.size() + update.size() +
                                subscription.size() + userTopic.size());
    }
};

const QJsonObject kTyping{
    {"type", "typing"},
    {"op", "start"},
    {"message_type", "direct"},
    {"sender", QJsonObject{{"user_id", 10}, {"email", "a@b.c"}}},
    {"recipients", QJsonArray{QJsonObject{{"user_id", 8}, {"email", "d@b.c"}}}}};
// The old nested form, with one entry for each client, sent although the registration asks for
// simplified presence events; it must still be readable.
const QJsonObject kPresence{
    {"type", "presence"},
    {"user_id", 10},
    {"email", "a@b.c"},
    {"server_timestamp", 1594825445.3},
    {"presence", QJsonObject{{"website", QJsonObject{{"client", "website"},
                                                     {"status", "active"},
                                                     {"timestamp", 1594825445},
                                                     {"pushable", false}}}}}};
const QJsonObject kStarred{{"type", "update_message_flags"},
                           {"op", "add"},
                           {"flag", "starred"},
                           {"messages", QJsonArray{63}},
                           {"all", false}};
const QJsonObject kReaction{{"type", "reaction"},
                            {"op", "add"},
                            {"user_id", 10},
                            {"message_id", 32},
                            {"emoji_name", "tada"},
                            {"emoji_code", "1f389"},
                            {"reaction_type", "unicode_emoji"}};
const QJsonObject kDeleted{
    {"type", "delete_message"}, {"message_type", "private"}, {"message_id", 37}};
const QJsonObject kEdited{{"type", "update_message"},
                          {"user_id", 10},
                          {"message_id", 58},
                          {"content", "new"},
                          {"rendered_content", "<p>new</p>"},
                          {"message_ids", QJsonArray{58}},
                          {"flags", QJsonArray{}},
                          {"edit_timestamp", 1},
                          {"rendering_only", false}};
// Its stream id, 11, tells this event from kPeerAdd, which is of the same type but names stream 9.
const QJsonObject kPinned{{"type", "subscription"},
                          {"op", "update"},
                          {"property", "pin_to_top"},
                          {"value", true},
                          {"stream_id", 11}};
// Also a subscription event, but with lists of ids instead of one stream_id and a property. It
// brings no subscription signal.
const QJsonObject kPeerAdd{{"type", "subscription"},
                           {"op", "peer_add"},
                           {"stream_ids", QJsonArray{9}},
                           {"user_ids", QJsonArray{12}}};
const QJsonObject kTopicMuted{{"type", "user_topic"},
                              {"stream_id", 1},
                              {"topic_name", "lunch"},
                              {"last_updated", 1594825442},
                              {"visibility_policy", 1}};
// A kind the registration asks for that reaches none of the nine spied signals, though its id
// still counts for lastEventId.
const QJsonObject kNewUser{{"type", "realm_user"},
                           {"op", "add"},
                           {"person", QJsonObject{{"user_id", 38}, {"full_name", "New"}}}};

// One organization signed in to one fake server.
struct Setup {
    // The server outlives the clients, which close their connections on the way out.
    FakeChatServer server;
    // The order of these members matters: the queues are built on the server, and the
    // organization's id needs both the world and the server's address.
    FakeEventQueues queues{server};
    RealTimeWorld world;
    qint64 organizationId = world.addOrganization(server.baseUrl());

    // Signing in comes before any connection is made, so the registration finds a credential to
    // send.
    Setup() { world.signIn(server.baseUrl(), queues, "me@example.com", "K3y"); }
    // Each call gives a separate connection, even for the same organization. The caller holds the
    // only strong reference, so resetting the pointer destroys the connection.
    std::shared_ptr<RealTimeConnection> connection() {
        return world.connection(organizationId, server.baseUrl());
    }
};
}  // namespace

class RealTimeConnectionTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void registersPollsAndDeliversTypedEvents() {
        Setup s;
        // Only the meeting address is changed. The lengths checked below, 60 and 1024, differ from
        // the 20 and 256 used when the server sends none, so they prove that the server's values
        // were stored.
        FakeEventQueues::RealmState realm;
        realm.jitsiServerUrl = "https://meet.example.com";
        s.queues.setRealmState(realm);
        s.queues.setUserTopics(QJsonArray{QJsonObject{{"stream_id", 1},
                                                      {"topic_name", "lunch"},
                                                      {"last_updated", 1594825442},
                                                      {"visibility_policy", 1}}});
        const auto connection = s.connection();
        Spies spies(connection.get(), s.world.events.get());
        // The awaited start ends once the first registration is decided, so status, row and
        // connection can be checked right after it without a QTRY.
        await(connection->start());
        QCOMPARE(statuses(spies.status),
                 (QList{ConnectionStatus::connecting, ConnectionStatus::active}));
        QVERIFY(connection->isActive());

        // The kinds the client reads and the state it keeps, as form fields the server reads.
        const RecordedRequest registration = requestsTo(s.server, "POST", "/api/v1/register")[0];
        QCOMPARE(registration.queryValue("apply_markdown"), QStringLiteral("true"));
        QCOMPARE(registration.queryValue("simplified_presence_events"), QStringLiteral("true"));
        QVERIFY(
            registration.header("content-type").startsWith("application/x-www-form-urlencoded"));
        // The lists travel as JSON text inside a form field, hence the parsing. Comparing arrays
        // also fixes the order of the kinds.
        QCOMPARE(QJsonDocument::fromJson(registration.formValue("event_types").toUtf8()).array(),
                 (QJsonArray{"message", "update_message_flags", "reaction", "typing", "presence",
                             "update_message", "delete_message", "subscription", "user_topic",
                             "realm_user"}));
        // The realm state is fetched once with the queue, but realm is not among the event types
        // above; user_topic is both fetched and followed.
        QCOMPARE(
            QJsonDocument::fromJson(registration.formValue("fetch_event_types").toUtf8()).array(),
            (QJsonArray{"realm", "user_topic"}));
        QVERIFY(registration.header("authorization").startsWith("Basic "));

        // The state read with the queue reaches the organization's row and the connection.
        const Organization row = s.world.row(s.organizationId);
        QCOMPARE(row.meetingUrl, QString("https://meet.example.com"));
        QCOMPARE(row.maxStreamNameLength, 60);
        QCOMPARE(row.maxStreamDescriptionLength, 1024);
        QCOMPARE(connection->maxStreamNameLength(), 60);
        QCOMPARE(connection->userTopics().size(), 1);
        QCOMPARE(connection->userTopics()[0].visibilityPolicy, TopicVisibilityPolicy::muted);

        // One batch with every kind; an event that cannot be read sits in the middle of it.
        s.queues.holdPolls(true);
        // Eleven events get the ids 0 to 10. Nine of them bring a signal; kPeerAdd and kNewUser
        // bring none, which is why the id reaches 10 while the spies count 9.
        for (const QJsonObject& event :
             {kTyping, messageEvent(31), kPresence, kStarred, kReaction, kDeleted, kEdited, kPinned,
              kPeerAdd, kTopicMuted, kNewUser})
            s.queues.push(event);
        s.queues.holdPolls(false);
        QTRY_COMPARE_WITH_TIMEOUT(connection->lastEventId(), 10, kWait);
        // The events follow on a later turn of the event loop; the unreadable one is skipped.
        QTRY_COMPARE_WITH_TIMEOUT(spies.events(), 9, kWait);
        // Every record is stamped with the organization whose queue delivered it.
        QCOMPARE(stampOf<TypingEventEntity>(spies.typing), s.organizationId);
        QCOMPARE(stampOf<MessageEventEntity>(spies.message), s.organizationId);
        QCOMPARE(stampOf<UpdateMessageFlagsEventEntity>(spies.flags), s.organizationId);
        QCOMPARE(stampOf<ReactionEventEntity>(spies.reaction), s.organizationId);
        QCOMPARE(stampOf<PresenceEventEntity>(spies.presence), s.organizationId);
        QCOMPARE(stampOf<DeleteMessageEventEntity>(spies.deletion), s.organizationId);
        QCOMPARE(stampOf<UpdateMessageEventEntity>(spies.update), s.organizationId);
        QCOMPARE(stampOf<SubscriptionEventEntity>(spies.subscription), s.organizationId);
        QCOMPARE(stampOf<UserTopicEventEntity>(spies.userTopic), s.organizationId);
        const auto message = spies.message[0][0].value<MessageEventEntity>();
        QCOMPARE(message.message.id, 31);
        // The event's id in the queue, not the message's: message 31 was pushed second and so has
        // the id 1.
        QCOMPARE(message.id, 1);
        QCOMPARE(spies.userTopic[0][0].value<UserTopicEventEntity>().id, 9);
        QCOMPARE(spies.userTopic[0][0].value<UserTopicEventEntity>().organizationId,
                 s.organizationId);
        // Stream 11 belongs to kPinned, so the single subscription signal is not the one of
        // kPeerAdd.
        QCOMPARE(spies.subscription[0][0].value<SubscriptionEventEntity>().streamId, 11);
        // Still only connecting and active: a poll that succeeds while the connection is active
        // does not report active again.
        QCOMPARE(statuses(spies.status).size(), 2);
        await(connection->stop());
    }

    void heartbeatAdvancesLastEventId() {
        Setup s;
        s.queues.setHeartbeatAfter(100ms);
        const auto connection = s.connection();
        Spies spies(connection.get(), s.world.events.get());
        await(connection->start());
        // The id is -1 until an event has been read, so zero or more means that the heartbeat was
        // taken in.
        QTRY_VERIFY_WITH_TIMEOUT(connection->lastEventId() >= 0, kWait);
        // The next poll acknowledges the heartbeat it got.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                // The heartbeat is the first event of the queue and has the id 0. A connection
                // that ignored it would go on polling with -1 and get the same heartbeat again.
                for (const RecordedRequest& poll : requestsTo(s.server, "GET", "/api/v1/events")) {
                    if (poll.queryValue("last_event_id") == QLatin1String("0")) return true;
                }
                return false;
            }(),
            kWait);
        // A heartbeat moves the id but is not passed on to listeners.
        QCOMPARE(spies.events(), 0);
        await(connection->stop());
    }

    void failuresBackOffAndRecoveryResets() {
        Setup s;
        *s.world.random = FakeRandom({0, 299, 17, 150, 5, 42, 299, 88});
        // From here on a pause stays open until releaseOne, so the loop stands still at each step
        // and the counts below cannot race.
        s.world.sleeper->setHolding(true);
        // Only polls fail. The registration still succeeds, so the connection becomes active
        // before the first failure.
        s.queues.failPolls(500);
        const auto connection = s.connection();
        Spies spies(connection.get(), s.world.events.get());
        await(connection->start());

        // Each pause is a doubling base plus a random part below 300 ms. The base runs 1000, 2000,
        // 4000, 8000, 16000 and is then capped at 20000: 2000 + 299 = 2299, 16000 + 5 = 16005,
        // 20000 + 42 = 20042. The random part comes on top of the cap, so the longest pause is
        // 20299.
        const QList<std::chrono::milliseconds> expected{1000ms,  2299ms,  4017ms, 8150ms,
                                                        16005ms, 20042ms, 20299ms};
        for (int i = 0; i < expected.size(); ++i) {
            QTRY_COMPARE_WITH_TIMEOUT(s.world.sleeper->heldCount(), 1, kWait);
            QCOMPARE(s.world.sleeper->pauses().size(), i + 1);
            QCOMPARE(s.world.sleeper->pauses()[i], expected[i]);
            // The failure is lifted while the last pause is still held; after the release it would
            // race with the next poll.
            if (i + 1 == expected.size()) s.queues.failPolls(0);
            s.world.sleeper->releaseOne();
        }
        // One draw for each pause, each with the bound 300.
        QCOMPARE(s.world.random->bounds(), QList<int>(expected.size(), 300));
        // One inactive for the whole failing phase; one active when a pass succeeds again.
        QTRY_COMPARE_WITH_TIMEOUT(s.queues.waitingPolls(), 1, kWait);
        // The recovered poll blocks until there is something to answer with, and only its success
        // makes the connection active again.
        s.queues.push(messageEvent(1));
        QTRY_COMPARE_WITH_TIMEOUT(spies.message.size(), 1, kWait);
        QCOMPARE(statuses(spies.status),
                 (QList{ConnectionStatus::connecting, ConnectionStatus::active,
                        ConnectionStatus::inactive, ConnectionStatus::active}));

        // A 400 with another code backs off from 1 s again and keeps the queue.
        QTRY_COMPARE_WITH_TIMEOUT(s.queues.waitingPolls(), 1, kWait);
        s.queues.failPolls(400, "BAD_REQUEST");
        // The push ends the poll that is waiting and so brings the loop to the failure.
        s.queues.push(messageEvent(2));
        QTRY_COMPARE_WITH_TIMEOUT(s.world.sleeper->heldCount(), 1, kWait);
        // The eighth random number, 88, on a base that is back at 1000. Without the reset the
        // pause would have been 20088.
        QCOMPARE(s.world.sleeper->pauses().last(), 1088ms);
        // The failure did not cost the queue: the first registration is still the only one.
        QCOMPARE(s.queues.registrationCount(), 1);
        QCOMPARE(statuses(spies.status).last(), ConnectionStatus::inactive);
        await(connection->stop());
    }

    // A failed registration is tried again by the connection itself, after the poll loop's
    // growing pause; meanwhile it counts as starting. A success resets the pause.
    void failedRegistrationsBackOffAndASuccessResets() {
        Setup s;
        *s.world.random = FakeRandom({0, 299, 17, 150, 5, 42, 299, 88});
        s.world.sleeper->setHolding(true);
        s.queues.failRegistrations(500);
        const auto connection = s.connection();
        Spies spies(connection.get(), s.world.events.get());
        // Start ends normally after the first refusal; the retries go on by themselves, and the
        // failure shows only in the state and the statuses.
        await(connection->start());
        QVERIFY(!connection->isActive());
        QVERIFY(connection->isStarting());
        QCOMPARE(statuses(spies.status),
                 (QList{ConnectionStatus::connecting, ConnectionStatus::inactive}));

        // The same bases and random parts as for failed polls: 1000 + 0, 2000 + 299, up to 20000 +
        // 299.
        const QList<std::chrono::milliseconds> expected{1000ms,  2299ms,  4017ms, 8150ms,
                                                        16005ms, 20042ms, 20299ms};
        for (int i = 0; i < expected.size(); ++i) {
            QTRY_COMPARE_WITH_TIMEOUT(s.world.sleeper->heldCount(), 1, kWait);
            QCOMPARE(s.world.sleeper->pauses().size(), i + 1);
            QCOMPARE(s.world.sleeper->pauses()[i], expected[i]);
            // While pause number i is held, i + 1 registrations have been refused; the next one
            // waits for the release.
            QCOMPARE(requestsTo(s.server, "POST", "/api/v1/register").size(), i + 1);
            QVERIFY(connection->isStarting());
            if (i + 1 == expected.size()) s.queues.failRegistrations(0);
            s.world.sleeper->releaseOne();
        }
        QTRY_VERIFY_WITH_TIMEOUT(connection->isActive(), kWait);
        QVERIFY(!connection->isStarting());
        // Seven refused attempts and the one that succeeded make eight.
        QCOMPARE(requestsTo(s.server, "POST", "/api/v1/register").size(), expected.size() + 1);
        // Each retry is an attempt of its own; the first report after a registration says the
        // queue is new.
        QList<ConnectionStatus> attempts{ConnectionStatus::connecting, ConnectionStatus::inactive};
        // The first refused attempt is already in the list, so six more pairs follow. With the
        // successful pair the history has sixteen entries.
        for (int i = 0; i < expected.size() - 1; ++i)
            attempts << ConnectionStatus::connecting << ConnectionStatus::inactive;
        attempts << ConnectionStatus::connecting << ConnectionStatus::active;
        QCOMPARE(statuses(spies.status), attempts);
        // The flag tells listeners that the queue starts afresh, as opposed to a poll that merely
        // works again.
        QVERIFY(spies.status.last()[0].value<ConnectionEntity>().newQueue);

        // Polling; a failed poll later pauses from 1 s again, and its recovery is no new queue.
        QTRY_COMPARE_WITH_TIMEOUT(s.queues.waitingPolls(), 1, kWait);
        s.queues.failPolls(500);
        s.queues.push(messageEvent(1));
        QTRY_COMPARE_WITH_TIMEOUT(s.world.sleeper->heldCount(), 1, kWait);
        // The base is 1000 again, plus the eighth random number, 88. Registrations and polls take
        // their random parts from the same sequence.
        QCOMPARE(s.world.sleeper->pauses().last(), 1088ms);
        s.queues.failPolls(0);
        s.world.sleeper->releaseOne();
        QTRY_COMPARE_WITH_TIMEOUT(s.queues.waitingPolls(), 1, kWait);
        s.queues.push(messageEvent(2));
        QTRY_COMPARE_WITH_TIMEOUT(spies.message.size(), 2, kWait);
        QCOMPARE(statuses(spies.status).last(), ConnectionStatus::active);
        // The same queue went on after the failed poll, so this active report must not claim a new
        // one.
        QVERIFY(!spies.status.last()[0].value<ConnectionEntity>().newQueue);
        await(connection->stop());
    }

    // retryNow ends the pause before the next registration or poll at once; the pause after it
    // keeps growing. A stop during the pause ends the retries.
    void retryNowAndStopEndThePause() {
        Setup s;
        // Nothing in this test releases a pause, so whatever happens after one was caused by
        // retryNow or stop.
        s.world.sleeper->setHolding(true);
        s.queues.failRegistrations(500);
        const auto connection = s.connection();
        await(connection->start());
        QTRY_COMPARE_WITH_TIMEOUT(s.world.sleeper->heldCount(), 1, kWait);
        QCOMPARE(requestsTo(s.server, "POST", "/api/v1/register").size(), 1);
        connection->retryNow();
        // The second registration comes although the sleeper was never released: retryNow cut the
        // pause short.
        QTRY_COMPARE_WITH_TIMEOUT(requestsTo(s.server, "POST", "/api/v1/register").size(), 2,
                                  kWait);
        QTRY_COMPARE_WITH_TIMEOUT(s.world.sleeper->heldCount(), 1, kWait);
        // The base grew from 1000 to 2000 in spite of retryNow; impatient retries do not reset the
        // back-off.
        QCOMPARE(s.world.sleeper->pauses(), (QList<std::chrono::milliseconds>{1000ms, 2000ms}));
        // Without a pause it does nothing.
        s.queues.failRegistrations(0);
        // This call still finds the second pause and ends it; the registration that follows is
        // accepted.
        connection->retryNow();
        QTRY_VERIFY_WITH_TIMEOUT(connection->isActive(), kWait);
        QTRY_COMPARE_WITH_TIMEOUT(s.queues.waitingPolls(), 1, kWait);
        // Now a poll is waiting and no pause is open. A retryNow that sent a request anyway would
        // show up as a second GET.
        connection->retryNow();
        QTest::qWait(100);
        QCOMPARE(requestsTo(s.server, "GET", "/api/v1/events").size(), 1);

        // A poll that waits out its pause after a failure goes out at once too.
        s.queues.failPolls(500);
        s.queues.push(messageEvent(1));
        QTRY_COMPARE_WITH_TIMEOUT(s.world.sleeper->heldCount(), 1, kWait);
        s.queues.failPolls(0);
        connection->retryNow();
        QTRY_COMPARE_WITH_TIMEOUT(s.queues.waitingPolls(), 1, kWait);
        // The pause was really given up, not left in the sleeper while the poll went ahead.
        QCOMPARE(s.world.sleeper->heldCount(), 0);

        // Stopped while pausing before a registration: no registration follows.
        const auto second = s.connection();
        s.queues.failRegistrations(500);
        await(second->start());
        QTRY_COMPARE_WITH_TIMEOUT(s.world.sleeper->heldCount(), 1, kWait);
        // Taken before stop, since the total already includes the registrations of both
        // connections.
        const qsizetype registrations = requestsTo(s.server, "POST", "/api/v1/register").size();
        await(second->stop());
        QVERIFY(!second->isStarting());
        QCOMPARE(s.world.sleeper->heldCount(), 0);
        // Gives a wrong registration time to arrive; a comparison right after stop would pass too
        // early.
        QTest::qWait(100);
        QCOMPARE(requestsTo(s.server, "POST", "/api/v1/register").size(), registrations);
        await(connection->stop());
    }

    // A queue the server forgot while it refuses registrations: the connection registers again
    // by itself with the growing pause, counting as starting all the while, and reports the new
    // queue once it has one.
    void expiredQueueWhileRegistrationsFail() {
        Setup s;
        s.world.sleeper->setHolding(true);
        // Starts with a working queue: the failures are switched on only after the first poll
        // waits.
        const auto connection = s.connection();
        Spies spies(connection.get(), s.world.events.get());
        await(connection->start());
        QTRY_COMPARE_WITH_TIMEOUT(s.queues.waitingPolls(), 1, kWait);
        s.queues.failRegistrations(500);
        // The queue id is an optional and is set here, because a poll is already waiting on that
        // queue.
        s.queues.expireQueue(*connection->queueId());
        for (int i = 0; i < 3; ++i) {
            QTRY_COMPARE_WITH_TIMEOUT(s.world.sleeper->heldCount(), 1, kWait);
            QVERIFY(connection->isStarting());
            // One registration from start plus i + 1 refused ones: two at the first pause, four at
            // the third.
            QCOMPARE(requestsTo(s.server, "POST", "/api/v1/register").size(), i + 2);
            if (i == 2) s.queues.failRegistrations(0);
            s.world.sleeper->releaseOne();
        }
        QTRY_COMPARE_WITH_TIMEOUT(s.queues.waitingPolls(), 1, kWait);
        // The first attempt after the loss goes out without a pause, then the base doubles from
        // 1000 after each refusal.
        QCOMPARE(s.world.sleeper->pauses(),
                 (QList<std::chrono::milliseconds>{1000ms, 2000ms, 4000ms}));
        QVERIFY(!connection->isStarting());
        // Inactive when the queue was found lost and after each failed registration.
        QCOMPARE(statuses(spies.status),
                 (QList{ConnectionStatus::connecting, ConnectionStatus::active,
                        ConnectionStatus::inactive, ConnectionStatus::inactive,
                        ConnectionStatus::inactive, ConnectionStatus::inactive,
                        ConnectionStatus::active}));
        QVERIFY(spies.status.last()[0].value<ConnectionEntity>().newQueue);
        await(connection->stop());
    }

    void expiredQueueIsReplacedAtOnce() {
        Setup s;
        // With the sleeper holding, a pause before the new registration would stop the test from
        // getting any further.
        s.world.sleeper->setHolding(true);
        const auto connection = s.connection();
        Spies spies(connection.get(), s.world.events.get());
        await(connection->start());
        QTRY_COMPARE_WITH_TIMEOUT(s.queues.waitingPolls(), 1, kWait);
        const QString first = *connection->queueId();
        // The server now answers the waiting poll as one for a queue it does not know, which the
        // connection treats as a loss and not as a failure to retry.
        s.queues.expireQueue(first);

        QTRY_COMPARE_WITH_TIMEOUT(s.queues.registrationCount(), 2, kWait);
        QTRY_COMPARE_WITH_TIMEOUT(s.queues.waitingPolls(), 1, kWait);
        QVERIFY(connection->queueId() != first);
        // A lost queue needs no back-off: no pause was asked for between the loss and the new
        // registration.
        QVERIFY(s.world.sleeper->pauses().isEmpty());
        QCOMPARE(statuses(spies.status),
                 (QList{ConnectionStatus::connecting, ConnectionStatus::active,
                        ConnectionStatus::inactive, ConnectionStatus::active}));
        QVERIFY(spies.status.last()[0].value<ConnectionEntity>().newQueue);
        // Shows that the loop polls the new queue, not only that it registered one.
        s.queues.push(messageEvent(7));
        QTRY_COMPARE_WITH_TIMEOUT(spies.message.size(), 1, kWait);
        await(connection->stop());
    }

    // The server rejects the credential: the organization is signed out before the connection
    // reports the failure, so the check that follows finds it signed out.
    void rejectedCredentialSignsOutFirst() {
        Setup s;
        s.world.sleeper->setHolding(true);
        const auto connection = s.connection();
        // Writes the statuses into the same journal that receives the logout entry, so one list
        // shows the order of both. The lambda holds its own copy of the shared pointer.
        QObject::connect(connection.get(), &RealTimeConnection::connectionStatusStream,
                         connection.get(), [journal = s.world.journal](const ConnectionEntity& c) {
                             journal->append(QString::fromLatin1(
                                 QMetaEnum::fromType<ConnectionStatus>().valueToKey(
                                     static_cast<int>(c.status))));
                         });
        s.queues.failPolls(401, "UNAUTHORIZED");
        await(connection->start());
        QTRY_COMPARE_WITH_TIMEOUT(s.world.sleeper->heldCount(), 1, kWait);
        // Logout has to stand before inactive. A listener that reacts to inactive by checking the
        // sign-in would otherwise still find the credential.
        QCOMPARE(*s.world.journal, (QStringList{"connecting", "active", "logout", "inactive"}));
        QCOMPARE(await(s.world.storage->getToken(s.server.baseUrl())), std::nullopt);
        await(connection->stop());
    }

    // Answers cut off mid-body are asked for again with the same last_event_id, and a queue
    // that expires loses only the events the server discarded with it.
    void everyEventArrivesOnce() {
        // Real pauses are allowed here; the sleeper does not hold, so dropped answers are retried
        // without help from the test.
        Setup s;
        const auto connection = s.connection();
        QList<qint64> received;
        QObject::connect(s.world.events.get(), &RealTimeService::messageEventsStream,
                         connection.get(),
                         [&](const MessageEventEntity& e) { received.append(e.message.id); });
        await(connection->start());

        // The expected result is pushed minus discarded: what was sent to the queues less what the
        // server threw away with the expired one.
        QSet<qint64> pushed;
        QSet<qint64> discarded;
        for (int chunk = 0; chunk < 40; ++chunk) {
            // Chunks 2, 7, 12 and so on up to 37, eight times in all, ask the server to cut off
            // one answer.
            if (chunk % 5 == 2) s.queues.dropAnswers(1);
            if (chunk == 23) {
                QTRY_COMPARE_WITH_TIMEOUT(s.queues.waitingPolls(), 1, kWait);
                // Keeps the next five events from being answered, so that they are surely still in
                // the queue when it expires.
                s.queues.holdPolls(true);
                for (int i = 0; i < 5; ++i) {
                    // Far above the ordinary ids 0 to 999, so the lost ones cannot be mistaken for
                    // others: 100000 + 23 * 25 + 0 = 100575.
                    const qint64 id = 100000 + chunk * 25 + i;
                    s.queues.push(messageEvent(id));
                    pushed.insert(id);
                }
                // Expiring returns the events that were still undelivered; those are the only ones
                // allowed to be missing at the end.
                for (const QJsonObject& lost : s.queues.expireQueue(*connection->queueId()))
                    discarded.insert(lost["message"].toObject()["id"].toInteger());
                s.queues.holdPolls(false);
                // Waits for the replacement queue. Events pushed before it exists would reach no
                // queue and be lost.
                QTRY_COMPARE_WITH_TIMEOUT(s.queues.liveQueueIds().size(), 1, kWait);
            }
            for (int i = 0; i < 25; ++i) {
                const qint64 id = chunk * 25 + i;
                // Push returns the number of queues that took the event; exactly one means that it
                // was neither lost nor doubled on the server's side.
                QCOMPARE(s.queues.push(messageEvent(id)), 1);
                pushed.insert(id);
            }
            // Runs the event loop so that polls and answers mix with the pushes; otherwise the
            // chunks would pile up into one large answer.
            QTest::qWait(5);
        }
        // 40 chunks of 25 make 1000 events, and the five pushed before the expiry make 1005.
        QCOMPARE(pushed.size(), 1005);
        QCOMPARE(discarded.size(), 5);
        QTRY_COMPARE_WITH_TIMEOUT(received.size(), 1000, kWait);
        // A repeated event could arrive after the thousandth; the wait lets it show up in the
        // comparison of sizes.
        QTest::qWait(100);
        const QSet<qint64> unique(received.begin(), received.end());
        QCOMPARE(unique.size(), received.size());
        QCOMPARE(unique, pushed - discarded);

        const QList<qint64> dropped = s.queues.droppedPolls();
        // A lower limit instead of the eight requested, so that the check does not depend on
        // exactly how the answers fell.
        QVERIFY(dropped.size() >= 6);
        const QList<RecordedRequest> polls = requestsTo(s.server, "GET", "/api/v1/events");
        for (qint64 lastEventId : dropped) {
            qsizetype asked = 0;
            for (const RecordedRequest& poll : polls) {
                // Counts blocking polls only, so a request that merely asks for the state of the
                // queue cannot pass for a repeat.
                if (poll.queryValue("dont_block") == QLatin1String("false") &&
                    poll.queryValue("last_event_id") == QString::number(lastEventId))
                    ++asked;
            }
            // Once for the answer that was cut off and at least once more with the same id. Had
            // the id moved on, the events in the lost answer would be gone.
            QVERIFY2(asked >= 2, qPrintable(QString::number(lastEventId)));
        }
        await(connection->stop());
    }

    void checkConnectionAnswersForTheQueue() {
        Setup s;
        const auto connection = s.connection();
        Spies spies(connection.get(), s.world.events.get());
        // Without a queue the answer is no, and no status is reported because nothing has changed.
        QCOMPARE(await(connection->checkConnection()), false);
        QCOMPARE(spies.status.size(), 0);

        await(connection->start());
        QCOMPARE(await(connection->checkConnection()), true);
        QCOMPARE(statuses(spies.status).last(), ConnectionStatus::active);
        // The check takes no events away from the poll.
        s.queues.push(messageEvent(5));
        // Asks while an event is on its way; the single message counted below shows that the check
        // neither took it nor delivered it again.
        QCOMPARE(await(connection->checkConnection()), true);
        QTRY_COMPARE_WITH_TIMEOUT(spies.message.size(), 1, kWait);

        // Holds the loop in its pause, so a status reported after this point can come only from
        // the check.
        s.world.sleeper->setHolding(true);
        s.queues.failPolls(500);
        s.queues.push(messageEvent(6));
        QTRY_COMPARE_WITH_TIMEOUT(s.world.sleeper->heldCount(), 1, kWait);
        const qsizetype before = spies.status.size();
        QCOMPARE(await(connection->checkConnection()), false);
        // The part of the history after the mark: the check reports inactive once, even though the
        // connection was inactive already.
        QCOMPARE(statuses(spies.status).mid(before), QList{ConnectionStatus::inactive});

        await(connection->stop());
        const qsizetype afterStop = spies.status.size();
        QCOMPARE(await(connection->checkConnection()), false);
        // After a stop the check answers no and stays silent, as it did before the start.
        QCOMPARE(spies.status.size(), afterStop);
    }

    // An answer may move the queue without bringing events; the last event id stays.
    void answerWithoutEventsKeepsTheLastEventId() {
        Setup s;
        const auto connection = s.connection();
        EventsByQueueIdResponseEntity answer;
        answer.result = QStringLiteral("success");
        answer.queueId = QStringLiteral("moved");
        // Applied directly without a start, so no server is involved and the connection begins
        // with no queue and the id -1.
        connection->applyAnswer(answer);
        QCOMPARE(connection->queueId(), QString("moved"));
        QCOMPARE(connection->lastEventId(), -1);

        UnsupportedEventEntity heartbeat;
        heartbeat.id = 12;
        // An answer that names no queue leaves the current id, "moved", in place.
        answer.queueId.reset();
        answer.events = {heartbeat};
        Spies spies(connection.get(), s.world.events.get());
        connection->applyAnswer(answer);
        // An event of a kind the client does not support still advances the id; only its delivery
        // is left out.
        QCOMPARE(connection->lastEventId(), 12);
        QCOMPARE(connection->queueId(), QString("moved"));
        // Events are emitted on a later turn, so the loop has to run before a count of zero means
        // anything.
        QTest::qWait(20);
        QCOMPARE(spies.events(), 0);
    }

    // Answers reach the RealTimeService on a later turn of the event loop, in order, stamped
    // with the organization; a connection stopped or destroyed before that turn emits none.
    void answersReachTheServiceLater_data() {
        QTest::addColumn<QString>("meanwhile");
        QTest::newRow("nothing") << "nothing";
        QTest::newRow("stopped") << "stopped";
        QTest::newRow("destroyed") << "destroyed";
    }
    void answersReachTheServiceLater() {
        QFETCH(QString, meanwhile);
        Setup s;
        auto connection = s.connection();
        Spies spies(connection.get(), s.world.events.get());
        // Gives event and message the same id, so the message ids checked at the end also show the
        // order of the events.
        const auto answerWith = [](QList<qint64> ids) {
            EventsByQueueIdResponseEntity answer;
            for (qint64 id : ids) {
                MessageEventEntity event;
                event.id = id;
                event.type = EventType::message;
                event.message.id = id;
                answer.events.append(event);
            }
            return answer;
        };
        // Two answers in the same turn: the events of the second must queue up behind those of the
        // first.
        connection->applyAnswer(answerWith({41, 42}));
        connection->applyAnswer(answerWith({43}));
        // The event loop has not run since applyAnswer, so an emission made inside the call itself
        // would show here.
        QCOMPARE(spies.events(), 0);
        if (meanwhile == QLatin1String("stopped")) await(connection->stop());
        // Drops the last reference while the emissions are still due; they must not reach the
        // service afterwards.
        if (meanwhile == QLatin1String("destroyed")) connection.reset();
        QTest::qWait(50);
        if (meanwhile != QLatin1String("nothing")) {
            QCOMPARE(spies.events(), 0);
            return;
        }
        QCOMPARE(spies.events(), 3);
        for (int i = 0; i < 3; ++i) {
            const auto event = spies.message[i][0].value<MessageEventEntity>();
            // 41 and 42 from the first answer, then 43 from the second.
            QCOMPARE(event.message.id, 41 + i);
            QCOMPARE(event.organizationId, s.organizationId);
        }
    }

    void registrationWithoutOptionalStateUsesDefaults() {
        Setup s;
        // The registration answer carries none of the four optional realm values.
        s.queues.setRealmState({std::nullopt, std::nullopt, std::nullopt, std::nullopt});
        // Stores an old meeting address first, so the empty one found below proves that it was
        // cleared and not merely never set.
        await(s.world.dao->updateMeetingUrl(s.organizationId, QString("https://old.example.com")));
        s.queues.setUserTopics(QJsonArray{});
        const auto connection = s.connection();
        await(connection->start());
        const Organization row = s.world.row(s.organizationId);
        QCOMPARE(row.meetingUrl, std::nullopt);
        // 20 and 256 stand in for the lengths the server did not send, in the row as well as in
        // the connection.
        QCOMPARE(row.maxStreamNameLength, 20);
        QCOMPARE(row.maxStreamDescriptionLength, 256);
        QCOMPARE(connection->maxStreamDescriptionLength(), 256);
        QVERIFY(connection->userTopics().isEmpty());
        await(connection->stop());
    }

    void failedStartLeavesNothingToDelete() {
        Setup s;
        // Keeps the retry after the failed registration from running, so the history below stays
        // at one attempt.
        s.world.sleeper->setHolding(true);
        // A registration answer without queue_id cannot be used.
        s.server.on("POST", "/api/v1/register", FakeResponse::success({{"last_event_id", -1}}));
        const auto connection = s.connection();
        Spies spies(connection.get(), s.world.events.get());
        await(connection->start());
        QVERIFY(!connection->isActive());
        QCOMPARE(statuses(spies.status),
                 (QList{ConnectionStatus::connecting, ConnectionStatus::inactive}));
        await(connection->stop());
        QCOMPARE(statuses(spies.status).last(), ConnectionStatus::inactive);
        // No queue id was ever received, so stop has nothing to delete and no poll could have been
        // sent.
        QVERIFY(requestsTo(s.server, "DELETE", "/api/v1/events").isEmpty());
        QVERIFY(requestsTo(s.server, "GET", "/api/v1/events").isEmpty());
    }

    // stop does not wait for the server to end a pending long poll.
    // The server holds a poll up to its own long-poll time-out, longer than any other request
    // may take: the deadline of the others does not cut it.
    void theLongPollOutlastsTheRequestDeadline() {
        Setup s;
        // Set before the connection is made, so that its client is built with the short limit.
        s.world.clients->setRequestDeadline(300ms);
        const auto connection = s.connection();
        Spies spies(connection.get(), s.world.events.get());
        await(connection->start());
        QTRY_COMPARE_WITH_TIMEOUT(s.queues.waitingPolls(), 1, kWait);

        // A request with that deadline, started after the poll, ends at it: the poll has now
        // waited longer.
        FakeResponse trickle;
        trickle.body = "x";
        // The answer keeps trickling in, so the request cannot finish by itself and only the
        // deadline can end it.
        trickle.stream = FakeResponse::Stream{-1, 100, -1};
        s.server.on("GET", "/trickle", trickle);
        // A client of its own, so its time-out leaves the connection and its poll alone.
        HttpClient probe;
        probe.options().deadline = 300ms;
        HttpRequest request;
        request.path = s.server.baseUrl() + "/trickle";
        try {
            await(probe.send(request));
            // Reached only if the request finished, in which case the time waited would prove
            // nothing about the poll.
            QFAIL("the trickle was not ended");
        } catch (const HttpError& error) {
            QCOMPARE(error.kind(), HttpError::Kind::deadline);
        }

        // Still the first poll, never cut and sent again.
        QCOMPARE(s.queues.waitingPolls(), 1);
        QCOMPARE(requestsTo(s.server, "GET", "/api/v1/events").size(), 1);
        // A poll that was cut off would count as a failure and leave a pause behind.
        QVERIFY(s.world.sleeper->pauses().isEmpty());
        s.queues.push(messageEvent(31));
        QTRY_COMPARE_WITH_TIMEOUT(spies.message.size(), 1, kWait);
        QCOMPARE(statuses(spies.status),
                 (QList{ConnectionStatus::connecting, ConnectionStatus::active}));
        await(connection->stop());
    }

    void stopAbandonsThePendingPoll() {
        Setup s;
        const auto connection = s.connection();
        Spies spies(connection.get(), s.world.events.get());
        await(connection->start());
        QTRY_COMPARE_WITH_TIMEOUT(s.queues.waitingPolls(), 1, kWait);
        // Read before the stop, which clears the id.
        const QString queueId = *connection->queueId();
        await(connection->stop());
        QVERIFY(!connection->isActive());
        QCOMPARE(connection->queueId(), std::nullopt);
        QCOMPARE(statuses(spies.status).last(), ConnectionStatus::inactive);
        const QList<RecordedRequest> deletions = requestsTo(s.server, "DELETE", "/api/v1/events");
        QCOMPARE(deletions.size(), 1);
        // The server is told to drop the very queue the abandoned poll was waiting on.
        QCOMPARE(deletions[0].queryValue("queue_id"), queueId);
        QVERIFY(s.queues.liveQueueIds().isEmpty());
        // Ending the poll by a stop is not a failure, so no back-off was started.
        QVERIFY(s.world.sleeper->pauses().isEmpty());
        QCOMPARE(spies.events(), 0);
    }

    void stopDuringRegistrationNeverPolls() {
        Setup s;
        // The delayed answer leaves a window in which stop runs while the registration is under
        // way.
        s.queues.setRegisterDelay(300ms);
        const auto connection = s.connection();
        Spies spies(connection.get(), s.world.events.get());
        // The task starts running at once and is kept unawaited, so that stop can overtake it. It
        // is awaited after the stop, because start too must come to an end.
        auto starting = connection->start();
        await(connection->stop());
        await(std::move(starting));
        QVERIFY(!connection->isActive());
        QCOMPARE(statuses(spies.status),
                 (QList{ConnectionStatus::connecting, ConnectionStatus::inactive}));
        // Longer than the 300 ms delay, so the late registration answer has arrived by the time
        // the missing polls are checked.
        QTest::qWait(500);
        QVERIFY(requestsTo(s.server, "GET", "/api/v1/events").isEmpty());
        // A queue registered all the same is deleted.
        QTRY_VERIFY_WITH_TIMEOUT(s.queues.liveQueueIds().isEmpty(), kWait);
    }

    // A connection that goes away while a request or a pause is pending: the work it leaves
    // behind ends without touching it (run under AddressSanitizer).
    void destroyedWhileWaiting_data() {
        QTest::addColumn<QString>("moment");
        QTest::newRow("registering") << "registering";
        QTest::newRow("polling") << "polling";
        QTest::newRow("pausing") << "pausing";
        QTest::newRow("stopping") << "stopping";
    }
    void destroyedWhileWaiting() {
        QFETCH(QString, moment);
        Setup s;
        auto connection = s.connection();
        // Holds the unfinished start or stop beyond the life of the connection. The polling and
        // pausing rows leave it empty, since their work belongs to the loop.
        std::optional<QCoro::Task<>> pending;
        if (moment == QLatin1String("registering")) {
            s.queues.setRegisterDelay(300ms);
            pending.emplace(connection->start());
        } else {
            // Keeps a failed poll inside its pause until the connection is gone; releaseAll then
            // wakes what was left waiting.
            s.world.sleeper->setHolding(true);
            if (moment == QLatin1String("pausing")) s.queues.failPolls(500);
            await(connection->start());
            if (moment == QLatin1String("pausing")) {
                QTRY_COMPARE_WITH_TIMEOUT(s.world.sleeper->heldCount(), 1, kWait);
            } else {
                QTRY_COMPARE_WITH_TIMEOUT(s.queues.waitingPolls(), 1, kWait);
            }
            if (moment == QLatin1String("stopping")) {
                s.queues.setRegisterDelay(0ms);
                // Started but not awaited, so the connection is destroyed in the middle of its own
                // stop.
                pending.emplace(connection->stop());
            }
        }
        // Turns null when the object is destroyed. If pending work held a strong reference, the
        // reset would not destroy it and the check would fail.
        QPointer<RealTimeConnection> watch(connection.get());
        connection.reset();
        QVERIFY(!watch);
        // Wakes what the connection left behind: the push ends a poll still open on the server,
        // and the release below ends a held pause.
        s.queues.push(messageEvent(1));
        s.world.sleeper->releaseAll();
        // Outlasts the 300 ms registration delay, so the late answer also arrives after the
        // connection is gone.
        QTest::qWait(700);
        // A start or stop whose connection has vanished must still finish; one that hung would
        // block here.
        if (pending) await(std::move(*pending));
    }
};

CORVALUND_TEST(RealTimeConnectionTest)
#include "real_time_connection_test.moc"
