/*
 * Runs the update check against a fake local host and compares the state the cubit ends in. Each
 * test publishes an index and its SHA-256 digest in an UpdateWorld, makes a cubit for some running
 * version and awaits checkUpdateNeed(), which asks for the digest first and the index second. The
 * rows vary the digest's form, the content, the redirects and the host's answers. A check that
 * fails has to end in the failure status, and it neither forces an update nor discards what an
 * earlier check found.
 */
#include <QSignalSpy>
#include <QTest>

#include "await_task.h"
#include "test_registry.h"
#include "update_fixtures.h"

class UpdateCheckTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void checksTheIndexAgainstItsDigest_data() {
        QTest::addColumn<QString>("running");
        QTest::addColumn<QString>("digestForm");  // %1 is the index's digest
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<bool>("available");
        QTest::addColumn<bool>("required");
        QTest::newRow("bare digest, up to date") << "1.4.0"
                                                 << "%1" << true << false << false;
        QTest::newRow("digest, two spaces, file name") << "1.4.0"
                                                       << "%1  corvalund-index.json\n"
                                                       << true << false << false;
        // The U is a marker for this test: it asks for the digest in capitals and is removed
        // before publishing.
        QTest::newRow("upper-case digest with blanks") << "1.4.0"
                                                       << "  %1U \n"
                                                       << true << false << false;
        // The index used here has 1.1 as its minimum and 1.4 as its newest stable. 1.3.9 lies
        // between them, so an update is offered but not required; 1.0.9 in the next row is below
        // both.
        QTest::newRow("behind the newest stable") << "1.3.9"
                                                  << "%1" << true << true << false;
        QTest::newRow("below the minimum") << "1.0.9"
                                           << "%1" << true << true << true;
        // 1.0.9 is below the minimum and would be forced to update by an accepted index. With a
        // digest that does not match, the index must not count, so both flags stay false.
        QTest::newRow("digest of other bytes: never forces")
            << "1.0.9"
            << "0000000000000000000000000000000000000000000000000000000000000000" << false << false
            << false;
        QTest::newRow("empty digest file") << "1.0.9"
                                           << "" << false << false << false;
        // The digest matches here; it is the running version's "+57" that makes the check fail.
        QTest::newRow("running version with a build number") << "1.4.0+57"
                                                             << "%1" << false << false << false;
    }

    void checksTheIndexAgainstItsDigest() {
        QFETCH(QString, running);
        QFETCH(QString, digestForm);
        QFETCH(bool, succeeds);
        QFETCH(bool, available);
        QFETCH(bool, required);
        UpdateWorld world;
        const QByteArray index = makeIndex("1.1", "1.4", {{"1.4.0", "1.4", "u", {}}});
        // "  %1U \n" first becomes two blanks, the capital digest, U, a blank and a newline, and
        // then every U is removed. Hex digits stop at F, so only the marker goes.
        QString digest = digestForm.contains("%1U")
                             ? digestForm.arg(sha256Of(index).toUpper()).remove(QLatin1Char('U'))
                             : digestForm;
        // The capital form is already filled in by now. The row of zeros and the empty one have no
        // %1 and are published as they stand.
        if (digest.contains("%1")) digest = digest.arg(sha256Of(index));
        world.publishIndex(index, digest);
        auto cubit = world.makeCubit(running);
        // Attached before the check starts, or the first state, loading, would be missed.
        QSignalSpy published(cubit.get(), &UpdateCubit::stateChanged);

        test_support::await(cubit->checkUpdateNeed());

        const UpdateState& state = cubit->state();
        QCOMPARE(published.first().first().value<UpdateState>().status, UpdateStatus::loading);
        QCOMPARE(state.status, succeeds ? UpdateStatus::success : UpdateStatus::failure);
        QCOMPARE(state.isNewUpdateAvailable, available);
        QCOMPARE(state.isUpdateRequired, required);
        QCOMPARE(state.isUpdateSecured, succeeds);
        QCOMPARE(state.versionConfigEntity.has_value(), succeeds);
        // A failure always brings a message, and a success never does.
        QCOMPARE(state.errorMessage.has_value(), !succeeds);
        if (succeeds) {
            // The full version of the newest stable, not its short form: makeIndex adds "+7" to
            // the "1.4" it is given.
            QCOMPARE(state.actualVersion, QStringLiteral("1.4+7"));
            QCOMPARE(state.currentVersion, running);
        }
        // The digest is asked for first, then the index.
        const auto requests = world.server.requests();
        QVERIFY(!requests.isEmpty());
        QVERIFY(requests.first().path.endsWith(".sha256"));
    }

    // Covers a host that fails and two kinds of unusable index.
    void aFailedCheckKeepsTheIndexReadBefore_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("secondIndex");
        QTest::newRow("host answers 500") << 500 << QByteArray();
        QTest::newRow("index not json") << 200 << QByteArray("not json");
        QTest::newRow("index missing a key") << 200 << QByteArray("{\"spec\":{}}");
    }

    void aFailedCheckKeepsTheIndexReadBefore() {
        QFETCH(int, status);
        QFETCH(QByteArray, secondIndex);
        UpdateWorld world;
        // 1.0 is below the minimum of 1.1, so the first check sets isUpdateRequired. A flag that
        // is true is needed here: false would look the same whether it was kept or reset.
        world.publishIndex(makeIndex("1.1", "1.4", {{"1.4.0", "1.4", "u", {}}}));
        auto cubit = world.makeCubit("1.0");
        test_support::await(cubit->checkUpdateNeed());
        // A copy, because the second check changes the cubit's state and this one has to stay as
        // it was.
        const UpdateState before = cubit->state();
        QVERIFY(before.isUpdateRequired);

        if (status != 200) {
            // Only the digest's address fails; the index is still served as before.
            world.server.on("GET", "/velmora_corvalund/corvalund-index.json.sha256",
                            FakeResponse::error(status, "down"));
        } else {
            // Published with a digest computed from the new bytes, so the digest check passes and
            // the failure has to come from reading the index.
            world.publishIndex(secondIndex);
        }
        test_support::await(cubit->checkUpdateNeed());

        const UpdateState& after = cubit->state();
        QCOMPARE(after.status, UpdateStatus::failure);
        QVERIFY(!after.errorMessageText().isEmpty());
        QVERIFY(after.versionConfigEntity == before.versionConfigEntity);
        QCOMPARE(after.isUpdateRequired, before.isUpdateRequired);
        QCOMPARE(after.isUpdateSecured, before.isUpdateSecured);
    }

    // The digest and the index come only from the update host's own origin, redirects included.
    void redirectsStayOnTheUpdateHostsOrigin_data() {
        QTest::addColumn<QString>("redirected");  // the file sent elsewhere: "digest" or "index"
        QTest::addColumn<QString>("target");      // %1: the update host, %2: its other port
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("index: same origin, another path")
            << "index"
            << "%1/mirror/corvalund-index.json" << true;
        QTest::newRow("digest: same origin, another path")
            << "digest"
            << "%1/mirror/corvalund-index.json.sha256" << true;
        QTest::newRow("index: same host, another port")
            << "index"
            << "%2/velmora_corvalund/corvalund-index.json" << false;
        QTest::newRow("digest: same host, another port")
            << "digest"
            << "%2/velmora_corvalund/corvalund-index.json.sha256" << false;
        // The .invalid domain is reserved and never resolves, so these rows cannot reach a real
        // host even if the redirect were followed.
        QTest::newRow("index: plain http elsewhere")
            << "index"
            << "http://updates.corvalund.invalid/velmora_corvalund/corvalund-index.json" << false;
        QTest::newRow("digest: https elsewhere")
            << "digest"
            << "https://updates.corvalund.invalid/velmora_corvalund/corvalund-index.json.sha256"
            << false;
    }

    void redirectsStayOnTheUpdateHostsOrigin() {
        QFETCH(QString, redirected);
        QFETCH(QString, target);
        QFETCH(bool, succeeds);
        UpdateWorld world;
        // A second server on this machine has another port, and an origin includes the port, so it
        // counts as foreign although the host is the same.
        FakeChatServer otherPort;
        const QByteArray index = makeIndex("1.1", "1.4", {{"1.4.0", "1.4", "u", {}}});
        world.publishIndex(index);
        const QString indexPath = QStringLiteral("/velmora_corvalund/corvalund-index.json");
        const QString sent = redirected == "index" ? indexPath : indexPath + ".sha256";
        const QString mirrored = redirected == "index" ? "/mirror/corvalund-index.json"
                                                       : "/mirror/corvalund-index.json.sha256";
        const QByteArray body = redirected == "index" ? index : sha256Of(index).toUtf8();
        // The mirror path and the other port both serve the right bytes. A failure can then come
        // only from the rule on origins, not from missing or wrong content.
        world.server.on("GET", mirrored, FakeResponse{200, body, "text/plain", {}});
        otherPort.on("GET", sent, FakeResponse{200, body, "text/plain", {}});
        const QString location = QString(target)
                                     .replace("%1", world.server.baseUrl())
                                     .replace("%2", otherPort.baseUrl());
        // Takes the place of the answer publishIndex set for this path, so it has to come after
        // that call.
        world.server.on("GET", sent, FakeResponse::redirect(location));
        auto cubit = world.makeCubit("1.0");

        test_support::await(cubit->checkUpdateNeed());

        QCOMPARE(cubit->state().status, succeeds ? UpdateStatus::success : UpdateStatus::failure);
        QCOMPARE(cubit->state().isUpdateSecured, succeeds);
        // No request at all may arrive there: the redirect has to be refused before it is
        // followed, not after its answer has come back.
        QCOMPARE(otherPort.requestCount(), 0);
        if (!succeeds) {
            // The text tells a refused redirect from a plain network error, which would also end
            // in the failure status.
            QVERIFY2(cubit->state().errorMessageText().contains("outside its own origin"),
                     qPrintable(cubit->state().errorMessageText()));
        }
    }

    void aStalledHostEndsTheCheckWithAFailure() {
        UpdateWorld world;
        FakeResponse stalled;
        // The server accepts the request but keeps the answer back until releaseHeld().
        stalled.held = true;
        world.server.on("GET", "/velmora_corvalund/corvalund-index.json.sha256", stalled);
        // Has to be set before makeCubit(), which copies it into the cubit's settings. It is short
        // so that the test does not wait for the usual limit.
        world.requestTimeout = std::chrono::milliseconds(300);
        auto cubit = world.makeCubit("1.0");
        test_support::await(cubit->checkUpdateNeed());
        // Released only after the check has ended, so the timeout ended it and not a late answer.
        world.server.releaseHeld();
        QCOMPARE(cubit->state().status, UpdateStatus::failure);
    }
};

CORVALUND_TEST(UpdateCheckTest)
#include "update_check_test.moc"
