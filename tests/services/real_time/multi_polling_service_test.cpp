/*
 * Runs the hub that keeps one polling connection per organization against fake chat servers, and
 * checks both the signals it emits and the requests the servers recorded. A test declares its
 * Remote servers, then a RealTimeWorld, adds and signs in the organizations, and only then takes a
 * hub and connects through init, addConnection or ensureConnection. That order matters: the hub
 * reads stored credentials when it connects, and the servers have to outlive the clients. A held
 * sleeper freezes retry pauses, which lets a test look at a failing connection at rest.
 */
#include <QSignalSpy>
#include <QTest>

#include "real_time_world.h"
#include "services/real_time/hub_message_event_source.h"
#include "test_registry.h"

using namespace std::chrono_literals;
using test_support::await;

namespace {
// Milliseconds, so 20 s. It is an upper limit only: the polling macros return as soon as their
// condition holds.
constexpr int kWait = 20000;

// One signal carries the statuses of all organizations, so they are filtered here; the order of
// emission is kept, and the tests compare it exactly.
QList<ConnectionStatus> statusesOf(const QSignalSpy& spy, qint64 organizationId) {
    QList<ConnectionStatus> out;
    for (const QList<QVariant>& call : spy) {
        const auto status = call[0].value<ConnectionEntity>();
        if (status.organizationId == organizationId) out.append(status.status);
    }
    return out;
}

// Both method and path must match exactly; the result keeps the order in which the server recorded
// the requests.
QList<RecordedRequest> requestsTo(const FakeChatServer& server, const QString& method,
                                  const QString& path) {
    QList<RecordedRequest> out;
    for (const RecordedRequest& request : server.requests()) {
        if (request.method == method && request.path == path) out.append(request);
    }
    return out;
}

// One organization on a fake server of its own.
struct Remote {
    // The queues are built on the server, so it has to come first: it is then constructed before
    // them and destroyed after them.
    FakeChatServer server;
    FakeEventQueues queues{server};
    // Stays 0 until the test stores the id that addOrganization returns.
    qint64 id = 0;
    QString baseUrl() const { return server.baseUrl(); }
};

// Writes a credential as it is, without the "email:" a sign-in puts in front.
void storeRawToken(const QString& baseUrl, const QString& value) {
    // The key is built from the server's address and must match the one the credential is read
    // under; otherwise the rows that store a token would behave as if none existed.
    await(SecureKeyStore().write(QStringLiteral("auth_token::") + tokenScope(baseUrl), value));
}
}  // namespace

class MultiPollingServiceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each organization on its own server with its own credentials; their events meet on the
    // one RealTimeService, told apart by organization, delivered after the connection's own work.
    void twoOrganizationsAtOnce() {
        // Servers first: they outlive the clients, which close their connections on the way out.
        Remote a;
        Remote b;
        RealTimeWorld world;
        a.id = world.addOrganization(a.baseUrl(), "A");
        b.id = world.addOrganization(b.baseUrl(), "B");
        world.signIn(a.baseUrl(), a.queues, "a@example.com", "KeyA");
        world.signIn(b.baseUrl(), b.queues, "b@example.com", "KeyB");
        // Only A's server is the selected one. B must still be polled, with its own credentials,
        // so nothing in a connection may depend on the selection.
        world.env.selectServer(a.baseUrl());
        const auto hub = world.hub();
        QSignalSpy messages(hub->events().get(), &RealTimeService::messageEventsStream);
        // Both spies are attached before init(), since the first "connecting" is emitted while it
        // runs and would otherwise be missed.
        QSignalSpy statuses(hub.get(), &MultiPollingService::connectionStatusStream);
        await(hub->init());
        QCOMPARE(hub->connections().size(), 2);
        QCOMPARE(hub->connections()[0]->organizationId(), a.id);
        QTRY_COMPARE_WITH_TIMEOUT(statusesOf(statuses, a.id),
                                  (QList{ConnectionStatus::connecting, ConnectionStatus::active}),
                                  kWait);
        QTRY_COMPARE_WITH_TIMEOUT(statusesOf(statuses, b.id),
                                  (QList{ConnectionStatus::connecting, ConnectionStatus::active}),
                                  kWait);

        a.queues.push(messageEvent(1));
        // B's event is pushed only after A's has arrived. Two servers give no order between them,
        // and the checks below count on A's event being at index 0.
        QTRY_COMPARE_WITH_TIMEOUT(messages.size(), 1, kWait);
        b.queues.push(messageEvent(2));
        QTRY_COMPARE_WITH_TIMEOUT(messages.size(), 2, kWait);
        const auto first = messages[0][0].value<MessageEventEntity>();
        const auto second = messages[1][0].value<MessageEventEntity>();
        QCOMPARE(first.message.id, 1);
        QCOMPARE(first.organizationId, a.id);
        QCOMPARE(second.message.id, 2);
        QCOMPARE(second.organizationId, b.id);

        // What a poll brings reaches the listeners on a later turn of the event loop.
        const auto connection = hub->connection(b.id);
        MessageEventEntity late;
        // Reuses the last id seen, so the answer applied by hand gives the connection no higher id
        // than the server has handed out.
        late.id = connection->lastEventId();
        late.type = EventType::message;
        late.message.id = 3;
        EventsByQueueIdResponseEntity answer;
        answer.events.append(late);
        connection->applyAnswer(answer);
        // Still 2 straight after applyAnswer() returns: the event is queued, and the count reaches
        // 3 only once the event loop runs.
        QCOMPARE(messages.size(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(messages.size(), 3, kWait);
        // The event was built without an organization, so the connection must have filled in its
        // own.
        QCOMPARE(messages[2][0].value<MessageEventEntity>().organizationId, b.id);

        for (Remote* organization : {&a, &b}) {
            const QByteArray expected =
                "Basic " + (organization == &a ? QByteArray("a@example.com:KeyA")
                                               : QByteArray("b@example.com:KeyB"))
                               .toBase64();
            // Covers every request the server saw, not just the first, so a credential mixed up
            // between the two organizations at any stage would show.
            for (const RecordedRequest& request : organization->server.requests())
                QCOMPARE(request.header("authorization"), expected);
        }
        await(hub->closeConnection(a.id));
        await(hub->closeConnection(b.id));
    }

    void signedInMeansUsableCredentials_data() {
        QTest::addColumn<QString>("token");    // "-": none stored
        QTest::addColumn<QString>("session");  // "-": none stored
        QTest::addColumn<QString>("csrf");     // "-": none stored
        QTest::addColumn<bool>("connected");
        QTest::newRow("API credential") << "me:K3y"
                                        << "-"
                                        << "-" << true;
        // A value is stored here, but blanks alone do not count as a credential, so no connection
        // may be made.
        QTest::newRow("credential of spaces only") << "   "
                                                   << "-"
                                                   << "-" << false;
        QTest::newRow("session with CSRF token") << "-"
                                                 << "S3ss"
                                                 << "Csrf" << true;
        // Unlike "-", the empty string is really saved, so this row separates a token that is
        // present but empty from one that is missing.
        QTest::newRow("session with an empty CSRF token") << "-"
                                                          << "S3ss"
                                                          << "" << false;
        QTest::newRow("nothing") << "-"
                                 << "-"
                                 << "-" << false;
    }
    void signedInMeansUsableCredentials() {
        QFETCH(QString, token);
        QFETCH(QString, session);
        QFETCH(QString, csrf);
        QFETCH(bool, connected);
        Remote org;
        RealTimeWorld world;
        org.id = world.addOrganization(org.baseUrl());
        // The server is listed as signed in directly, without signIn(), so every row is signed in
        // and the stored values alone decide whether a connection is made.
        world.signedIn.append(org.baseUrl());
        // The server accepts both kinds of credentials in every row. When no connection appears,
        // it is the hub that declined and not the server.
        org.queues.acceptBasic("me", "K3y");
        org.queues.acceptSession("S3ss");
        if (token != QLatin1String("-")) storeRawToken(org.baseUrl(), token);
        if (session != QLatin1String("-"))
            await(world.storage->saveSessionIdCookie(org.baseUrl(), session));
        if (csrf != QLatin1String("-"))
            await(world.storage->saveCsrfTokenCookie(org.baseUrl(), csrf));
        const auto hub = world.hub();
        await(hub->init());
        // An organization without usable credentials gets no connection object at all, not an
        // inactive one.
        QCOMPARE(hub->connection(org.id) != nullptr, connected);
        if (connected) {
            QVERIFY(hub->connection(org.id)->isActive());
            await(hub->closeConnection(org.id));
        }
    }

    void addingAnActiveConnectionDoesNothing() {
        Remote org;
        RealTimeWorld world;
        org.id = world.addOrganization(org.baseUrl());
        world.signIn(org.baseUrl(), org.queues, "me@example.com", "K3y");
        const auto hub = world.hub();
        await(hub->addConnection(org.id, org.baseUrl()));
        const auto connection = hub->connection(org.id);
        QVERIFY(connection->isActive());
        // Lets the statuses of the first addition run out before the spy is attached, so that any
        // status counted later comes from the second addition.
        QTest::qWait(50);
        QSignalSpy statuses(hub.get(), &MultiPollingService::connectionStatusStream);
        await(hub->addConnection(org.id, org.baseUrl()));
        QTest::qWait(50);
        QCOMPARE(statuses.size(), 0);
        QCOMPARE(hub->connection(org.id), connection);
        QCOMPARE(org.queues.registrationCount(), 1);
        await(hub->closeConnection(org.id));
    }

    // A failing connection is stopped, its queue deleted, before its successor starts; the
    // successor keeps the old address.
    void ensureConnectionReplacesAFailingOne() {
        Remote org;
        RealTimeWorld world;
        org.id = world.addOrganization(org.baseUrl());
        world.signIn(org.baseUrl(), org.queues, "me@example.com", "K3y");
        // Pauses do not end by themselves while held, so the first connection cannot retry and
        // recover before ensureConnection looks at it.
        world.sleeper->setHolding(true);
        const auto hub = world.hub();
        QSignalSpy statuses(hub.get(), &MultiPollingService::connectionStatusStream);

        await(hub->ensureConnection(org.id, org.baseUrl()));
        const auto first = hub->connection(org.id);
        QVERIFY(first && first->isActive());
        QTRY_COMPARE_WITH_TIMEOUT(org.queues.waitingPolls(), 1, kWait);
        // Copied now because the queue id is needed after the connection has been stopped. Reading
        // it through the optional is fine here, as the connection is active and has a poll
        // waiting.
        const QString firstQueue = *first->queueId();

        org.queues.failPolls(500);
        // The address differs on purpose: the successor must take over the one its predecessor
        // used, which the baseUrl check below confirms.
        await(hub->ensureConnection(org.id, "http://127.0.0.1:9/elsewhere"));
        org.queues.failPolls(0);
        const auto second = hub->connection(org.id);
        QVERIFY(second != first);
        QCOMPARE(second->baseUrl(), org.baseUrl());
        QVERIFY(!first->isActive());
        // The first two statuses belong to the first connection and the last two to its successor,
        // with both "inactive" ones in between, so the old connection is down before the new one
        // starts. Only the first six are compared; later ones do not matter.
        QTRY_COMPARE_WITH_TIMEOUT(statusesOf(statuses, org.id).mid(0, 6),
                                  (QList{ConnectionStatus::connecting, ConnectionStatus::active,
                                         ConnectionStatus::inactive, ConnectionStatus::inactive,
                                         ConnectionStatus::connecting, ConnectionStatus::active}),
                                  kWait);
        const QList<RecordedRequest> requests = org.server.requests();
        qsizetype deletion = -1;
        qsizetype secondRegistration = -1;
        int registrations = 0;
        for (qsizetype i = 0; i < requests.size(); ++i) {
            if (requests[i].method == QLatin1String("DELETE")) {
                QCOMPARE(requests[i].queryValue("queue_id"), firstQueue);
                deletion = i;
            }
            // The counter rises only for POST requests, as && stops before it otherwise. With
            // register, poll, delete, register the deletion is at index 2 and the second
            // registration at 3, so 2 < 3 passes. Had there been no second registration, the index
            // would stay -1 and the check would fail.
            if (requests[i].method == QLatin1String("POST") && ++registrations == 2)
                secondRegistration = i;
        }
        QVERIFY(deletion >= 0 && deletion < secondRegistration);
        await(hub->closeConnection(org.id));
    }

    // A connection whose registration failed retries by itself: a check leaves it alone (no
    // replacement, no registration of its own), and retryAllNow ends its pause.
    void aRetryingConnectionIsLeftAlone() {
        Remote org;
        RealTimeWorld world;
        org.id = world.addOrganization(org.baseUrl());
        world.signIn(org.baseUrl(), org.queues, "me@example.com", "K3y");
        world.sleeper->setHolding(true);
        org.queues.failRegistrations(500);
        const auto hub = world.hub();
        await(hub->ensureConnection(org.id, org.baseUrl()));
        const auto connection = hub->connection(org.id);
        QVERIFY(connection && connection->isStarting());
        // Once a pause is held, the first registration has failed and the connection is waiting to
        // retry, which is the state the checks below must not disturb.
        QTRY_COMPARE_WITH_TIMEOUT(world.sleeper->heldCount(), 1, kWait);
        for (int i = 0; i < 3; ++i) await(hub->ensureAllConnections());
        QCOMPARE(hub->connection(org.id), connection);
        QCOMPARE(requestsTo(org.server, "POST", "/api/v1/register").size(), 1);
        // Counts requests of every kind: three checks in a row must not have sent anything beyond
        // the one failed registration.
        QCOMPARE(org.server.requestCount(), 1);

        org.queues.failRegistrations(0);
        // The sleeper is still holding, so only this call can end the pause. The server was set to
        // accept registrations beforehand, or the retry would fail again and start a second pause.
        hub->retryAllNow();
        QTRY_VERIFY_WITH_TIMEOUT(connection->isActive(), kWait);
        QCOMPARE(requestsTo(org.server, "POST", "/api/v1/register").size(), 2);
        QCOMPARE(world.sleeper->pauses().size(), 1);
        await(hub->closeConnection(org.id));
    }

    void ensureAllClosesSignedOutOrganizations() {
        // Servers first: they outlive the clients, which close their connections on the way out.
        Remote a;
        Remote b;
        RealTimeWorld world;
        a.id = world.addOrganization(a.baseUrl(), "A");
        b.id = world.addOrganization(b.baseUrl(), "B");
        world.signIn(a.baseUrl(), a.queues, "a@example.com", "KeyA");
        world.signIn(b.baseUrl(), b.queues, "b@example.com", "KeyB");
        const auto hub = world.hub();
        await(hub->init());
        QCOMPARE(hub->connections().size(), 2);

        // Signs B out in the storage behind the hub's back; the hub notices only when
        // ensureAllConnections() reads the credentials again.
        await(RejectedCredentialLogout(world.storage).logoutAfterRejection(b.baseUrl()));
        await(hub->ensureAllConnections());
        QCOMPARE(hub->connections().size(), 1);
        QCOMPARE(hub->connections()[0]->organizationId(), a.id);
        // Its queue is deleted as far as the server still lets it: the credential is gone.
        QCOMPARE(requestsTo(b.server, "DELETE", "/api/v1/events").size(), 1);
        QVERIFY(!b.server.requests().last().hasHeader("authorization"));
        // A stays connected throughout: a second registration would mean the check had replaced a
        // healthy connection.
        QCOMPARE(a.queues.registrationCount(), 1);
        await(hub->closeConnection(a.id));
    }

    // Deleting ends the connection and clears its queue id but keeps the object in the hub, unlike
    // the signed-out organization above, which leaves the list.
    void deletedConnectionStaysListed() {
        Remote org;
        RealTimeWorld world;
        org.id = world.addOrganization(org.baseUrl());
        world.signIn(org.baseUrl(), org.queues, "me@example.com", "K3y");
        const auto hub = world.hub();
        await(hub->init());
        await(hub->deleteConnection(org.id));
        QVERIFY(hub->connection(org.id));
        QVERIFY(!hub->connection(org.id)->isActive());
        QCOMPARE(hub->connection(org.id)->queueId(), std::nullopt);
    }

    // What the notification rules read of the hub: its events and each connection's topics.
    void notificationRulesSeeTheHub() {
        Remote org;
        RealTimeWorld world;
        org.id = world.addOrganization(org.baseUrl());
        world.signIn(org.baseUrl(), org.queues, "me@example.com", "K3y");
        // Has to be set before init(), because the topics are expected to be there as soon as it
        // has finished, without any event being pushed.
        org.queues.setUserTopics(QJsonArray{
            QJsonObject{{"stream_id", 1}, {"topic_name", "lunch"}, {"visibility_policy", 1}}});
        const auto hub = world.hub();
        HubMessageEventSource source(hub);
        QSignalSpy messages(&source, &MessageEventSource::messageEvent);
        QSignalSpy flags(&source, &MessageEventSource::messageFlagsEvent);
        QSignalSpy deletions(&source, &MessageEventSource::deleteMessageEvent);
        // The source is made before the hub has any connection, and an organization without one
        // yields an empty list instead of an error; org.id + 1 further down is the same case after
        // init().
        QVERIFY(source.userTopics(org.id).isEmpty());
        await(hub->init());
        QCOMPARE(source.userTopics(org.id).size(), 1);
        QCOMPARE(source.userTopics(org.id)[0].topicName, QStringLiteral("lunch"));
        QVERIFY(source.userTopics(org.id + 1).isEmpty());

        org.queues.push(messageEvent(4));
        org.queues.push(QJsonObject{{"type", "update_message_flags"},
                                    {"op", "add"},
                                    {"flag", "read"},
                                    {"messages", QJsonArray{4}},
                                    {"all", false}});
        org.queues.push(
            QJsonObject{{"type", "delete_message"}, {"message_type", "stream"}, {"message_id", 4}});
        // The deletion is pushed last, so once it has arrived the message and the flag change are
        // in too, and their counts can be compared without polling.
        QTRY_COMPARE_WITH_TIMEOUT(deletions.size(), 1, kWait);
        QCOMPARE(messages.size(), 1);
        QCOMPARE(flags.size(), 1);
        QCOMPARE(messages[0][0].value<MessageEventEntity>().organizationId, org.id);
        QCOMPARE(deletions[0][0].value<DeleteMessageEventEntity>().messageId, 4);
        await(hub->closeConnection(org.id));
    }

    // Two additions for one organization while the first still registers: one queue, one poller.
    void overlappingAdditionsLeaveOnePoller() {
        Remote org;
        RealTimeWorld world;
        org.id = world.addOrganization(org.baseUrl());
        world.signIn(org.baseUrl(), org.queues, "me@example.com", "K3y");
        // Keeps the first registration open for 200 ms, so the second addition surely meets a
        // connection that is still starting.
        org.queues.setRegisterDelay(200ms);
        const auto hub = world.hub();
        auto first = hub->addConnection(org.id, org.baseUrl());
        // Both additions are started before either is awaited; awaiting the first here would turn
        // this into the test of an already active connection.
        auto second = hub->addConnection(org.id, org.baseUrl());
        await(std::move(first));
        await(std::move(second));
        QCOMPARE(hub->connections().size(), 1);
        QVERIFY(hub->connection(org.id)->isActive());
        // The second addition left the registering connection to finish: one queue registered.
        QCOMPARE(org.queues.registrationCount(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(org.queues.liveQueueIds().size(), 1, kWait);
        QTRY_COMPARE_WITH_TIMEOUT(org.queues.waitingPolls(), 1, kWait);
        // A surplus poller might start a little later, so the count of waiting polls is checked
        // again after 300 ms.
        QTest::qWait(300);
        QCOMPARE(org.queues.waitingPolls(), 1);
        // The one queue left on the server has to be the one the hub's connection polls, not a
        // leftover from the other addition.
        QCOMPARE(org.queues.liveQueueIds(), QStringList{*hub->connection(org.id)->queueId()});
        await(hub->closeConnection(org.id));
    }
};

CORVALUND_TEST(MultiPollingServiceTest)
#include "multi_polling_service_test.moc"
