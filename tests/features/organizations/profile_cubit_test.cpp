/*
 * Drives the profile state holder against fake organization servers and checks what it sends and
 * what it shows. A test signs organizations in, calls updatePresence or updateStatus, then
 * compares the requests the servers recorded with the state afterwards. The presence ids link the
 * two sides: an id answered by a server is kept in the state per organization and must come back
 * in the next report to that server. Repeated reports depend on the world's fake clock, whose
 * pauses end when a test releases them.
 */
#include <QSignalSpy>
#include <QTest>

#include "accounts_world.h"
#include "test_registry.h"

using namespace std::chrono_literals;
using test_support::await;

namespace {
// Upper bound in milliseconds for the polled comparisons. They return as soon as the condition
// holds, so a passing run does not pay for it.
constexpr int kWait = 20000;

// The id given here counts for the first report alone: a later active report also passes -1, and
// an idle one passes none, yet both are expected to go out with the id kept from the last answer.
UpdatePresenceRequestEntity report(PresenceStatus status) {
    UpdatePresenceRequestEntity request;
    request.status = status;
    request.newUserInput = status == PresenceStatus::active;
    request.lastUpdateId =
        status == PresenceStatus::active ? std::optional<qint64>(-1) : std::nullopt;
    return request;
}

// Each presence report the server got: "status@last_update_id".
QStringList presenceReports(const Remote& remote) {
    QStringList out;
    for (const RecordedRequest& request : remote.requestsTo("POST", "/api/v1/users/me/presence")) {
        // Looks in the query first and falls back to the form body, so the tests hold whichever
        // way the parameters travel.
        const auto value = [&](const QString& key) {
            const QString inQuery = request.queryValue(key);
            return inQuery.isEmpty() ? request.formValue(key) : inQuery;
        };
        out.append(value("status") + "@" + value("last_update_id"));
    }
    return out;
}
}  // namespace

// Qt Test runs a slot once for each row its _data slot adds, so the servers and the world are
// built afresh for each row.
class ProfileCubitTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Reports to the selected organization alone (no other is connected): an unchanged status
    // is not sent again; the server's update id goes back with the next report.
    void reportsOfTheShell_data() {
        QTest::addColumn<QList<PresenceStatus>>("reports");
        QTest::addColumn<bool>("serverFails");
        QTest::addColumn<QStringList>("sent");
        using P = PresenceStatus;
        // An idle report before any active one counts as unchanged, so the expected list is empty.
        QTest::newRow("idle first: nothing") << QList{P::idle} << false << QStringList{};
        QTest::newRow("active twice: once")
            << QList{P::active, P::active} << false << QStringList{"active@-1"};
        QTest::newRow("active, idle, active: three, each with the last answer's id")
            << QList{P::active, P::idle, P::active} << false
            << QStringList{"active@-1", "idle@105", "active@105"};
        QTest::newRow("failed report is recorded; the periodic one repeats it")
            << QList{P::active, P::active} << true << QStringList{"active@-1"};
    }
    void reportsOfTheShell() {
        QFETCH(QList<PresenceStatus>, reports);
        QFETCH(bool, serverFails);
        QFETCH(QStringList, sent);
        // Locals are destroyed in reverse order, so the server outlives the world that talks to
        // it.
        Remote a(5, "alpha");
        AccountsWorld w;
        w.signInAll({&a});
        if (serverFails)
            a.server.on("POST", "/api/v1/users/me/presence", FakeResponse::error(500, "down"));
        // Each report is awaited before the next, so the id from its answer is already kept when
        // the next one is built: -1 goes out, 105 comes back, and idle then carries 105.
        for (PresenceStatus status : reports) await(w.profile->updatePresence(report(status)));
        QCOMPARE(presenceReports(a), sent);
        // The id moves from -1 to 105 only through a successful answer. A failing server, or no
        // request at all, leaves -1.
        const qint64 kept = w.profile->state().presence.value(a.id).presenceLastUpdateId;
        QCOMPARE(kept, serverFails || sent.isEmpty() ? -1 : 105);
    }

    // While active, every minute of the (fake) clock the report goes out again to each signed-in
    // organization, each through its own server with its own update id; idle stops it.
    void periodicReportsToEverySignedInOrganization() {
        // The bindings name members of t, so t has to live as long as a, b and w are used.
        TwoOrganizations t;
        auto& [a, b, w] = t;
        await(w.hub->init());
        QVERIFY(w.live(a.id));
        QVERIFY(w.live(b.id));

        await(w.profile->updatePresence(report(PresenceStatus::active)));
        QCOMPARE(presenceReports(a), QStringList{"active@-1"});
        QCOMPARE(presenceReports(b), QStringList{"active@-1"});
        // b's report must carry b's own login, not that of the other organization.
        QCOMPARE(b.requestsTo("POST", "/api/v1/users/me/presence")[0].header("authorization"),
                 "Basic " + QByteArray("6@x:Key6").toBase64());
        // Waits until the pause before the next report has begun. Released earlier, the clock
        // would have nothing to let go.
        QTRY_COMPARE_WITH_TIMEOUT(w.clock->heldCount(), 1, kWait);
        QCOMPARE(w.clock->pauses().first(), std::chrono::milliseconds(60s));

        // A minute passes: both hear again, unchanged status or not.
        QVERIFY(w.clock->releaseOne());
        // The reports leave some time after the release, so the counts are polled instead of
        // compared at once.
        QTRY_COMPARE_WITH_TIMEOUT(presenceReports(b).size(), 2, kWait);
        QTRY_COMPARE_WITH_TIMEOUT(presenceReports(a).size(), 2, kWait);
        QCOMPARE(presenceReports(a)[1], QStringLiteral("active@105"));
        QCOMPARE(presenceReports(b)[1], QStringLiteral("active@106"));

        // A failed periodic report is retried at the next tick.
        b.server.on("POST", "/api/v1/users/me/presence", FakeResponse::error(502, "down"));
        QTRY_COMPARE_WITH_TIMEOUT(w.clock->heldCount(), 1, kWait);
        QVERIFY(w.clock->releaseOne());
        QTRY_COMPARE_WITH_TIMEOUT(presenceReports(b).size(), 3, kWait);
        // The failed third report brought no new id, so the fourth still sends 106. The 300 in the
        // fourth answer first shows in the idle report further down.
        b.server.on("POST", "/api/v1/users/me/presence",
                    FakeResponse::success({{"presence_last_update_id", 300}}));
        QTRY_COMPARE_WITH_TIMEOUT(w.clock->heldCount(), 1, kWait);
        QVERIFY(w.clock->releaseOne());
        QTRY_COMPARE_WITH_TIMEOUT(presenceReports(b).size(), 4, kWait);
        QCOMPARE(presenceReports(b)[3], QStringLiteral("active@106"));

        // Idle: one report each, then the clock stops asking.
        QTRY_COMPARE_WITH_TIMEOUT(w.clock->heldCount(), 1, kWait);
        await(w.profile->updatePresence(report(PresenceStatus::idle)));
        QCOMPARE(presenceReports(a).last(), QStringLiteral("idle@105"));
        QCOMPARE(presenceReports(b).last(), QStringLiteral("idle@300"));
        QTRY_COMPARE_WITH_TIMEOUT(w.clock->heldCount(), 0, kWait);
        // The number of pauses asked for so far. It must not grow after the second idle report,
        // which shows that the periodic reporting was not started again.
        const int pauses = w.clock->pauses().size();
        await(w.profile->updatePresence(report(PresenceStatus::idle)));
        QCOMPARE(w.clock->pauses().size(), pauses);
        // One active report, three ticks and one idle report make five. The second idle is
        // unchanged and adds none.
        QCOMPARE(presenceReports(a).size(), 5);
    }

    void statusChange_data() {
        QTest::addColumn<int>("serverStatus");
        QTest::addColumn<QString>("shownAfter");
        QTest::newRow("accepted") << 200 << "Busy";
        QTest::newRow("refused: the old status comes back") << 400 << "at alpha";
    }
    // The new status is shown before the server has answered. If the server refuses, the old text
    // returns and the caller gets the exception.
    void statusChange() {
        QFETCH(int, serverStatus);
        QFETCH(QString, shownAfter);
        Remote a(5, "alpha");
        AccountsWorld w;
        w.signInAll({&a});
        // The own user has to be loaded first, since updateStatus sends nothing without one.
        await(w.profile->getOwnUser());
        if (serverStatus != 200)
            a.server.on("POST", "/api/v1/users/me/status",
                        FakeResponse::error(serverStatus, "Status too long"));
        QStringList shown;
        // Connected after the user is loaded, so the first text collected belongs to the status
        // change and not to the loading.
        connect(w.profile.get(), &ProfileCubit::stateChanged, this,
                [&](const ProfileState& state) { shown.append(state.statusText()); });
        UpdateMyStatusRequestEntity request;
        request.statusText = QStringLiteral("Busy");
        request.emojiName = QStringLiteral("working_on_it");
        request.emojiCode = QStringLiteral("1f6e0");
        bool failed = false;
        try {
            await(w.profile->updateStatus(request));
        } catch (const std::exception&) {
            failed = true;
        }
        QCOMPARE(failed, serverStatus != 200);
        // Holds for the refused row too, where "Busy" is published first and "at alpha" replaces
        // it.
        QCOMPARE(shown.first(), QStringLiteral("Busy"));
        QCOMPARE(w.profile->state().statusText(), shownAfter);
        const auto sent = a.requestsTo("POST", "/api/v1/users/me/status");
        // A refused change is not sent a second time.
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].formValue("emoji_code"), QStringLiteral("1f6e0"));
    }

    // The organization is added and selected, but getOwnUser is not called, so there is no user
    // whose status could change. The call must still end without an exception.
    void statusChangeWithoutUserSendsNothing() {
        Remote a(5, "alpha");
        AccountsWorld w;
        w.add(a, "alpha");
        w.select(a);
        await(w.profile->updateStatus(UpdateMyStatusRequestEntity{}));
        QVERIFY(a.requestsTo("POST", "/api/v1/users/me/status").isEmpty());
    }
};

// The .moc include below is needed because a class with Q_OBJECT is declared in a .cpp.
CORVALUND_TEST(ProfileCubitTest)
#include "profile_cubit_test.moc"
