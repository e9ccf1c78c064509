/*
 * Checks how RealTimeCubit follows the connection status of each organization and when it checks
 * or repairs connections. Setup joins a fake chat server, its event queues, the connection hub and
 * the cubit. Tests send status reports through the hub's signal or make the queues fail, then
 * count the recorded requests to see how many checks and registrations resulted. Pauses go through
 * the world's sleeper: while it is holding, a pause stays until it is released or cancelled, so
 * tests decide when a recheck or a new registration may happen.
 */
#include <QSignalSpy>
#include <QTest>

#include "core/config/app_constants.h"
#include "features/real_time/real_time_cubit.h"
#include "real_time_world.h"
#include "services/real_time/real_time_service.h"
#include "test_registry.h"

using namespace std::chrono_literals;
using test_support::await;

namespace {
constexpr int kWait = 20000;

// A check is told apart from a connection's ordinary polls by dont_block=true. Polls that wait for
// events are not counted.
int checksSeenBy(const FakeChatServer& server) {
    int checks = 0;
    for (const RecordedRequest& request : server.requests()) {
        if (request.method == QLatin1String("GET") &&
            request.queryValue("dont_block") == QLatin1String("true"))
            ++checks;
    }
    return checks;
}

// Counts attempts, not successes: a registration the server refuses is recorded as well.
int registerAttempts(const FakeChatServer& server) {
    int attempts = 0;
    for (const RecordedRequest& request : server.requests()) {
        if (request.method == QLatin1String("POST") && request.path.endsWith(QLatin1String("/register")))
            ++attempts;
    }
    return attempts;
}

// One signed-in organization whose connection the state holder looks after.
struct Setup {
    // The server outlives the clients, which close their connections on the way out.
    FakeChatServer server;
    // Members are built in this order and destroyed in reverse. Each one relies on those above it,
    // so the order must stay.
    FakeEventQueues queues{server};
    RealTimeWorld world;
    qint64 organizationId = world.addOrganization(server.baseUrl());
    std::shared_ptr<MultiPollingService> hub = world.hub();
    RealTimeCubit cubit{hub, world.events, world.sleeper};

    // Sends nothing to the server. Connections begin when a test calls init or ensureConnection,
    // so failures can be arranged before the first registration.
    Setup() { world.signIn(server.baseUrl(), queues, "me@example.com", "K3y"); }
    // The cubit closes first, because once closed it no longer reacts to reports and cannot answer
    // the closing connection with a new check. The condition covers tests that never connected.
    ~Setup() {
        cubit.close();
        if (hub->connection(organizationId)) await(hub->closeConnection(organizationId));
    }
    // Emits the hub's signal as a connection would. The organization needs no real connection, so
    // tests can use ids such as 7 or 99.
    void report(qint64 organization, ConnectionStatus status) {
        Q_EMIT hub->connectionStatusStream(ConnectionEntity{organization, status, false, {}});
    }
};
}  // namespace

class RealTimeCubitTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void keepsTheLatestStatusOfEachOrganization() {
        Setup s;
        s.world.sleeper->setHolding(true);
        QCOMPARE(s.cubit.state().connectionStatus(), ConnectionStatus::inactive);
        s.report(7, ConnectionStatus::connecting);
        s.report(8, ConnectionStatus::active);
        s.report(7, ConnectionStatus::active);
        // Three reports but two entries, as the second report for 7 replaces the first.
        QCOMPARE(s.cubit.state().connections.size(), 2);
        QCOMPARE(s.cubit.state().connections[7].status, ConnectionStatus::active);
        QCOMPARE(s.cubit.state().connections[8].status, ConnectionStatus::active);
        // Both are active, yet the overall status is that of the selected organization, which is
        // neither 7 nor 8 at this point.
        QCOMPARE(s.cubit.state().connectionStatus(), ConnectionStatus::inactive);
        AppConstants::selectedOrganizationId = 8;
        QCOMPARE(s.cubit.state().connectionStatus(), ConnectionStatus::active);
        // An organization that never reported counts as inactive. The answer follows the selection
        // when it is read; no new report is needed.
        AppConstants::selectedOrganizationId = 9;
        QCOMPARE(s.cubit.state().connectionStatus(), ConnectionStatus::inactive);
    }

    void initConnectsSignedInOrganizations() {
        Setup s;
        await(s.cubit.init());
        QVERIFY(s.hub->connection(s.organizationId)->isActive());
        AppConstants::selectedOrganizationId = s.organizationId;
        QTRY_COMPARE_WITH_TIMEOUT(s.cubit.state().connectionStatus(), ConnectionStatus::active,
                                  kWait);
    }

    // Asks made while a check runs fold into one more check, 2 s after the running one ends.
    void checksRunOneAtATime() {
        Setup s;
        await(s.cubit.init());
        s.world.sleeper->setHolding(true);
        // The connection's own poll must be waiting before the check starts, so that the count of
        // 2 below means this poll plus the check's request.
        QTRY_COMPARE_WITH_TIMEOUT(s.queues.waitingPolls(), 1, kWait);
        // Keeps the check's request unanswered, so the check is still running while further asks
        // arrive.
        s.queues.holdPolls(true);
        QSignalSpy states(&s.cubit, &RealTimeCubit::stateChanged);

        // Not awaited yet. The call itself already starts the check, as the next line requires.
        auto running = s.cubit.ensureConnection();
        QVERIFY(s.cubit.state().isCheckingConnection);
        QTRY_COMPARE_WITH_TIMEOUT(s.queues.waitingPolls(), 2, kWait);
        // These three reports and the direct ask after them make four asks, which must end up as
        // one further check.
        for (int i = 0; i < 3; ++i) s.report(99, ConnectionStatus::inactive);
        // Returns while the first check is still running: it leaves a pending check behind and
        // does not wait for it.
        await(s.cubit.ensureConnection());
        QVERIFY(s.cubit.state().isCheckingConnection);
        QVERIFY(s.cubit.pendingCheck());
        QCOMPARE(checksSeenBy(s.server), 1);

        s.queues.holdPolls(false);
        await(std::move(running));
        QVERIFY(!s.cubit.state().isCheckingConnection);
        // The second check is scheduled but not sent: one pause of 2000 ms is held and the server
        // has still seen one check.
        QCOMPARE(s.world.sleeper->heldCount(), 1);
        QCOMPARE(s.world.sleeper->pauses().last(), 2000ms);
        QCOMPARE(checksSeenBy(s.server), 1);

        s.world.sleeper->releaseOne();
        QTRY_COMPARE_WITH_TIMEOUT(checksSeenBy(s.server), 2, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(!s.cubit.state().isCheckingConnection, kWait);
        // Leaves time for an unwanted third check to show before the counts are compared.
        QTest::qWait(100);
        QCOMPARE(s.world.sleeper->pauses().size(), 1);
        QCOMPARE(checksSeenBy(s.server), 2);
        // Every check was published as running and then as done.
        int started = 0;
        bool checking = false;
        for (const QList<QVariant>& call : states) {
            const bool now = call[0].value<RealTimeState>().isCheckingConnection;
            // Counts changes from not checking to checking, so several states published during one
            // check count once: true, true, false, true, false gives 2.
            if (now && !checking) ++started;
            checking = now;
        }
        QCOMPARE(started, 2);
        QVERIFY(!checking);
    }

    // A connection that reports inactive is repaired by the check it sets off: its polls fail,
    // the check finds its queue not answering and puts a new connection in its place.
    void inactiveReportRepairsTheConnection() {
        Setup s;
        await(s.cubit.init());
        const auto first = s.hub->connection(s.organizationId);
        QTRY_COMPARE_WITH_TIMEOUT(s.queues.waitingPolls(), 1, kWait);
        s.world.sleeper->setHolding(true);
        s.queues.failPolls(500);
        s.queues.push(messageEvent(1));
        // The macro evaluates the lambda again on each try, so the connection is looked up anew
        // until it differs from the first.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                const auto current = s.hub->connection(s.organizationId);
                return current && current != first;
            }(),
            kWait);
        QVERIFY(!first->isActive());
        s.queues.failPolls(0);
        // The pauses the fake clock holds end when released.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                // Released on each try, because a new pause may begin between two tries and would
                // otherwise hold up the repair.
                s.world.sleeper->releaseAll();
                const auto current = s.hub->connection(s.organizationId);
                return current && current != first && current->isActive() &&
                       s.queues.waitingPolls() == 1;
            }(),
            kWait);
    }

    // A server that refuses every registration: the connection registers again by itself after
    // the growing pause (1, 2, 4, 8, 16 s), and the checks its reports set off leave it to do so:
    // five registrations in 30 s, no check of a queue, no 2 s recheck. An ask of the shell (the
    // user is back) registers at once.
    void failedRegistrationsBackOff() {
        Setup s;
        s.world.sleeper->setHolding(true);
        s.queues.failRegistrations(500);
        await(s.cubit.init());
        // Sum of the pauses asked for. 1 + 2 + 4 + 8 s gives 15 s, and the next 16 s make 31 s,
        // which ends the loop with the fifth pause still held.
        std::chrono::milliseconds waited{0};
        while (true) {
            QTRY_COMPARE_WITH_TIMEOUT(s.world.sleeper->heldCount(), 1, kWait);
            QTRY_VERIFY_WITH_TIMEOUT(!s.cubit.state().isCheckingConnection, kWait);
            // Gives a wrongly scheduled recheck time to appear. It would be a second held pause
            // beside the one before the next registration.
            QTest::qWait(50);
            QCOMPARE(s.world.sleeper->heldCount(), 1);
            QVERIFY(!s.cubit.pendingCheck());
            waited += s.world.sleeper->pauses().last();
            if (waited > 30s) break;
            s.world.sleeper->releaseOne();
        }
        QCOMPARE(s.world.sleeper->pauses(),
                 (QList<std::chrono::milliseconds>{1000ms, 2000ms, 4000ms, 8000ms, 16000ms}));
        // One registration before each of the five pauses. The last pause was not released, so
        // there is no sixth yet.
        QCOMPARE(registerAttempts(s.server), 5);
        QCOMPARE(checksSeenBy(s.server), 0);
        QCOMPARE(s.hub->connections().size(), 1);

        s.queues.failRegistrations(0);
        AppConstants::selectedOrganizationId = s.organizationId;
        // The 16 s pause is still held here, so the sixth registration comes from this ask and not
        // from the pause running out.
        await(s.cubit.ensureConnection());
        QTRY_COMPARE_WITH_TIMEOUT(s.cubit.state().connectionStatus(), ConnectionStatus::active,
                                  kWait);
        QCOMPARE(registerAttempts(s.server), 6);
        QVERIFY(s.cubit.state().connections[s.organizationId].newQueue);
    }

    // The server forgot the queue: the connection registers one new queue by itself, and the
    // check its report sets off leaves it to do so (no probe of the dead queue, no deletion,
    // no second registration).
    void expiredQueueCostsOneRegistration() {
        Setup s;
        await(s.cubit.init());
        const auto connection = s.hub->connection(s.organizationId);
        QTRY_COMPARE_WITH_TIMEOUT(s.queues.waitingPolls(), 1, kWait);
        // A copy, because the connection's own id changes once it registers again.
        const QString expired = *connection->queueId();
        s.world.sleeper->setHolding(true);
        s.queues.expireQueue(expired);
        QTRY_VERIFY_WITH_TIMEOUT(connection->queueId() && *connection->queueId() != expired, kWait);
        QTRY_COMPARE_WITH_TIMEOUT(s.queues.waitingPolls(), 1, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(!s.cubit.state().isCheckingConnection, kWait);
        // Leaves time for a late check or a second registration before the requests are counted.
        QTest::qWait(300);
        // The same connection object goes on with a new queue; the hub did not replace it.
        QCOMPARE(s.hub->connection(s.organizationId), connection);
        QVERIFY(connection->isActive());
        // One registration from init and one after the queue expired.
        QCOMPARE(registerAttempts(s.server), 2);
        QCOMPARE(checksSeenBy(s.server), 0);
        for (const RecordedRequest& request : s.server.requests())
            QVERIFY(request.method != QLatin1String("DELETE"));
    }

    // An error inside the check must not reach the caller or leave isCheckingConnection set. Asks
    // made while a check runs are only folded, so a flag left on would hold back later checks.
    void failedCheckStillEnds() {
        RealTimeWorld world;
        world.sleeper->setHolding(true);
        // An organization store that cannot be read.
        const auto broken = std::make_shared<AppDatabase>("/nonexistent-folder/app.sqlite");
        const auto organizations = std::make_shared<OrganizationsRepositoryImpl>(
            std::make_shared<OrganizationsLocalDataSource>(
                std::make_shared<OrganizationsDao>(broken)),
            std::make_shared<OrganizationsDataSource>());
        // Only the organization use cases rest on the unreadable store. Tokens, events, sleeper
        // and random source come from the world, so the store is the one thing arranged to fail.
        const auto hub = std::make_shared<MultiPollingService>(
            std::make_shared<GetAllOrganizationsUseCase>(organizations),
            std::make_shared<GetTokenUseCase>(world.storage),
            std::make_shared<GetCsrftokenUseCase>(world.storage),
            std::make_shared<GetSessionIdUseCase>(world.storage), world.factory,
            std::make_shared<UpdateOrganizationMeetingUrlUseCase>(organizations),
            std::make_shared<UpdateStreamSettingsUseCase>(organizations), world.events,
            world.sleeper, world.random);
        RealTimeCubit cubit(hub, world.events, world.sleeper);
        await(cubit.init());
        await(cubit.ensureConnection());
        QVERIFY(!cubit.state().isCheckingConnection);
    }

    void closeEndsSubscriptionAndScheduledCheck() {
        Setup s;
        s.world.sleeper->setHolding(true);
        s.queues.holdPolls(true);
        auto running = s.cubit.ensureConnection();
        // Asked while the first check runs, so it leads to a recheck, which is the held pause that
        // close has to end.
        auto folded = s.cubit.ensureConnection();
        await(std::move(folded));
        s.queues.holdPolls(false);
        await(std::move(running));
        QCOMPARE(s.world.sleeper->heldCount(), 1);
        const int checks = checksSeenBy(s.server);
        s.cubit.close();
        QTest::qWait(100);
        // The pause was not released, so a count of 0 means that close cancelled it.
        QCOMPARE(s.world.sleeper->heldCount(), 0);
        // A report after close must neither enter the state nor start a check.
        s.report(5, ConnectionStatus::active);
        QVERIFY(!s.cubit.state().connections.contains(5));
        QCOMPARE(checksSeenBy(s.server), checks);
        QVERIFY(!s.cubit.state().isCheckingConnection);
    }

    void pushMessagingTokenIsANoOp() {
        Setup s;
        await(s.cubit.registerFcmToken());
        // Also shows that building the cubit and the hub sends no request by itself.
        QCOMPARE(s.server.requestCount(), 0);
    }
};

CORVALUND_TEST(RealTimeCubitTest)
#include "real_time_cubit_test.moc"
