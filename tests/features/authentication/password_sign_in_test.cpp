/*
 * Runs the password sign-in, and the ways out of it, through AuthCubit and the services of a test
 * world whose servers are fakes. Saving an address selects the organization; login fetches an API
 * key from it, stores the key and opens an event connection; a logout or a rejected key undoes the
 * last two. The cases watch the auth state, AppConstants, the credential storage, and the requests
 * and queue registrations that the fakes count. Where a case needs the middle of an operation, it
 * holds a server's answer, acts, and then releases it.
 */
#include <QSignalSpy>
#include <QTest>

#include "core/config/app_constants.h"
#include "core/utils/app_logger.h"
#include "real_time_world.h"
#include "refusing_keyring.h"
#include "services/real_time/real_time_service.h"
#include "sign_in_world.h"
#include "test_registry.h"

using test_support::await;

// Lets a data column carry a whole FakeResponse through QVariant; QTest::addColumn and QFETCH need
// the type to be known to the meta-type system.
Q_DECLARE_METATYPE(FakeResponse)

class PasswordSignInTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // How the user typed the address; the stored organization, the credential's scope and the
    // requests use one normal form, so the program is still signed in after a restart.
    void signsInAndComesBackAfterRestart_data() {
        QTest::addColumn<QString>("typedSuffix");
        QTest::addColumn<bool>("upperCaseScheme");
        QTest::newRow("as given") << QString() << false;
        QTest::newRow("trailing slash") << QStringLiteral("/") << false;
        QTest::newRow("spaces, capital scheme, slash") << QStringLiteral("/  ") << true;
    }

    void signsInAndComesBackAfterRestart() {
        QFETCH(QString, typedSuffix);
        QFETCH(bool, upperCaseScheme);
        SignInWorld world;
        const QString address = world.server.baseUrl();
        QString typed = "  " + address + typedSuffix;
        if (upperCaseScheme) typed.replace("http://", "HTTP://");

        const auto auth = world.registryCubit();
        await(auth->saveBaseUrl(typed));
        QVERIFY(auth->state().hasBaseUrl);
        QCOMPARE(auth->state().selectedOrganization->baseUrl, address);
        QCOMPARE(AppConstants::baseUrl, address);

        // The password holds characters that form encoding treats specially. Unescaped, & and =
        // would split the field and + would come back as a space.
        await(auth->login("ada", "pa ss+word&=%"));
        QVERIFY(auth->state().isAuthorized);
        QVERIFY(!auth->state().isPending);
        // The server's e-mail, not the typed user name, with the key.
        QCOMPARE(world.storedToken(address),
                 std::optional<QString>(SignInWorld::kEmail + ":" + SignInWorld::kApiKey));
        // Index 1, because saving the address has already sent one request.
        const RecordedRequest asked = world.server.requests().at(1);
        QCOMPARE(asked.path, QStringLiteral("/api/v1/fetch_api_key"));
        QCOMPARE(asked.form(), (QList<QPair<QString, QString>>{{"username", "ada"},
                                                               {"password", "pa ss+word&=%"}}));
        QCOMPARE(asked.header("content-type"), QByteArray("application/x-www-form-urlencoded"));
        const qint64 id = *AppConstants::selectedOrganizationId;
        QVERIFY(world.locator->get<MultiPollingService>()->connection(id));
        // Runs the event loop until the queue is registered, so the registration may still be
        // under way when login returns.
        QTRY_COMPARE(world.queues.registrationCount(), 1);

        // The password reaches no record of the log; the answer's key is masked there.
        for (const AppLogger::Record& record : world.locator->get<AppLogger>()->history()) {
            QVERIFY2(!record.text.contains("pa ss+word") && !record.title.contains("pa ss"),
                     qPrintable(record.text));
            QVERIFY2(!record.text.contains(SignInWorld::kApiKey), qPrintable(record.text));
        }

        // Only what was stored remains for the new cubit; checkToken has to find the same
        // organization id and credential without a login.
        world.restart();
        const auto again = world.registryCubit();
        await(again->checkToken());
        QVERIFY(again->state().isAuthorized);
        QVERIFY(!again->state().errorMessage);
        QCOMPARE(AppConstants::baseUrl, address);
        QCOMPARE(AppConstants::selectedOrganizationId, std::optional<qint64>(id));
    }

    // The user moves to another organization while the key is on its way: the key belongs to
    // the server that issued it, so it is stored nowhere and the other server hears nothing.
    void switchDuringSignInStoresNothing() {
        SignInWorld world;
        FakeChatServer other;
        other.on("GET", "/api/v1/server_settings",
                 FakeResponse::success({{"realm_name", "Other"},
                                        {"realm_uri", other.baseUrl()},
                                        {"realm_icon", "/static/icon.png"}}));
        FakeResponse held = FakeResponse::success(
            {{"api_key", SignInWorld::kApiKey}, {"email", SignInWorld::kEmail}, {"user_id", 7}});
        // The server keeps this answer back until releaseHeld, which puts the switch between
        // request and answer on every run.
        held.held = true;
        world.server.on("POST", "/api/v1/fetch_api_key", held);
        const auto auth = world.registryCubit();
        await(auth->saveBaseUrl(world.server.baseUrl()));

        // Not awaited yet: the sign-in has to be in flight while the address changes.
        auto signingIn = auth->login("ada", "secret");
        // Proves that the request has reached the first server; switching earlier could test a
        // sign-in that had not begun.
        QTRY_COMPARE(world.server.heldCount(), 1);
        await(auth->saveBaseUrl(other.baseUrl()));
        world.server.releaseHeld();
        await(std::move(signingIn));

        QVERIFY(!auth->state().isAuthorized);
        QVERIFY(!auth->state().isPending);
        QCOMPARE(world.storedToken(world.server.baseUrl()), std::nullopt);
        QCOMPARE(world.storedToken(other.baseUrl()), std::nullopt);
        // Reading the settings is part of the switch and allowed; a presence report or an event
        // queue request would mean that the sign-in went on there.
        for (const RecordedRequest& request : other.requests())
            QCOMPARE(request.path, QStringLiteral("/api/v1/server_settings"));
        QCOMPARE(world.queues.registrationCount(), 0);
    }

    void failedSignInShowsWhy_data() {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("message");
        QTest::newRow("401 with the server's msg")
            << FakeResponse::error(401, "Your username or password is incorrect")
            << "Your username or password is incorrect";
        // The body is not JSON, so there is no msg to show and the fallback for a 401 stands in.
        QTest::newRow("401 without a JSON body")
            << FakeResponse{401, "denied", "text/plain", {}, 0, -1, false} << "Invalid credentials";
        QTest::newRow("401 with a JSON body lacking msg")
            << FakeResponse::json(QJsonObject{{"result", "error"}}, 401) << "Invalid credentials";
        QTest::newRow("403 with the server's msg")
            << FakeResponse::error(403, "Account is deactivated") << "Account is deactivated";
        // Unlike a 401 without msg, a 500 says nothing about the credentials, so the user sees the
        // network message.
        QTest::newRow("500 without msg") << FakeResponse{500, "", "text/plain", {}, 0, -1, false}
                                         << "Network error. Please try again.";
        // The 0 before the last field, where the other rows have -1, makes the connection drop
        // although a status and a body are given.
        QTest::newRow("connection dropped")
            << FakeResponse{200, "{\"result\":\"success\"}", "application/json", {}, 0, 0, false}
            << "Network error. Please try again.";
        // The status is fine but the answer is incomplete, so this is reported neither as wrong
        // credentials nor as a network failure.
        QTest::newRow("answer without user_id")
            << FakeResponse::success({{"api_key", "k"}, {"email", "ada@acme.test"}})
            << "Something went wrong. Please try again.";
    }

    void failedSignInShowsWhy() {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, message);
        SignInWorld world;
        world.server.on("POST", "/api/v1/fetch_api_key", answer);
        const auto auth = world.registryCubit();
        await(auth->saveBaseUrl(world.server.baseUrl()));
        QVERIFY(auth->state().hasBaseUrl);

        // A failure is told twice: the exception goes to the caller, the message to the state that
        // the form shows.
        QVERIFY_THROWS_EXCEPTION(std::exception, await(auth->login("ada", "wrong")));
        QCOMPARE(auth->state().errorMessage, std::optional<QString>(message));
        QVERIFY(!auth->state().isAuthorized);
        QVERIFY(!auth->state().isPending);
        QCOMPARE(world.storedToken(world.server.baseUrl()), std::nullopt);
        // A sign-in refused with 401 is no rejected credential: nobody is logged out.
        QCOMPARE(world.server.requests().last().path, QStringLiteral("/api/v1/fetch_api_key"));

        // The next attempt starts without the old message.
        world.server.on("POST", "/api/v1/fetch_api_key",
                        FakeResponse::success({{"api_key", SignInWorld::kApiKey},
                                               {"email", SignInWorld::kEmail},
                                               {"user_id", 7}}));
        // Watches from before the second login, so the first entry is the first state of that
        // attempt. It must already lack the message; clearing it only on success would show the
        // old one while the user waits.
        QSignalSpy states(auth.get(), &AuthCubit::stateChanged);
        await(auth->login("ada", "right"));
        QVERIFY(!states.first().first().value<AuthState>().errorMessage);
        QVERIFY(auth->state().isAuthorized);
    }

    // The keyring refuses to keep the key (its unlock prompt was cancelled): the user is told
    // so and stays on the form, nothing is left half signed in, and a later try works.
    void refusingKeyringSaysSoAndKeepsTheForm() {
        SignInWorld world;
        const auto auth = world.registryCubit();
        const QString address = world.server.baseUrl();
        await(auth->saveBaseUrl(address));
        {
            // Refuses for as long as this block lasts; the login after the block finds the keyring
            // working again.
            RefusingKeyring refusing;
            QVERIFY(refusing.ready());
            QVERIFY_THROWS_EXCEPTION(std::exception, await(auth->login("ada", "pw")));
            QCOMPARE(auth->state().errorMessage,
                     std::optional<QString>("The keyring did not keep the sign-in. Unlock it and "
                                            "try again."));
            QVERIFY(!auth->state().isAuthorized);
            QVERIFY(!auth->state().isPending);
            QCOMPARE(world.storedToken(address), std::nullopt);
            QCOMPARE(world.queues.registrationCount(), 0);
        }
        await(auth->login("ada", "pw"));
        QVERIFY(auth->state().isAuthorized);
        QVERIFY(!auth->state().errorMessage);
        QCOMPARE(world.storedToken(address),
                 std::optional<QString>(SignInWorld::kEmail + ":" + SignInWorld::kApiKey));
    }

    // Answers rejected with 401 outside the sign-in requests log the current organization out
    // once: presence reported idle, the connection stopped, its three credentials deleted.
    void rejectedCredentialLogsOutOnce() {
        SignInWorld world;
        // With a session stored, requests go under "/json" rather than "/api/v1".
        world.server.onPattern("GET", "^/(api/v1|json)/users/me$", [](const RecordedRequest&) {
            return FakeResponse::error(401, "Invalid API key");
        });
        const auto auth = world.registryCubit();
        const QString address = world.server.baseUrl();
        await(auth->saveBaseUrl(address));
        await(auth->login("ada", "pw"));
        const qint64 id = *AppConstants::selectedOrganizationId;
        QTRY_COMPARE(world.queues.registrationCount(), 1);
        await(world.locator->get<TokenStorage>()->saveSessionIdCookie(address, "s"));
        await(world.locator->get<TokenStorage>()->saveCsrfTokenCookie(address, "c"));

        const auto client = world.locator->get<HttpClient>();
        HttpRequest request;
        request.path = "/users/me";
        // Both requests are on their way before either is awaited, so two 401 answers compete to
        // log the user out. Each caller still gets its own HttpError.
        auto first = client->send(request);
        auto second = client->send(request);
        QVERIFY_THROWS_EXCEPTION(HttpError, await(std::move(first)));
        QVERIFY_THROWS_EXCEPTION(HttpError, await(std::move(second)));

        QVERIFY(!auth->state().isAuthorized);
        QVERIFY(!auth->state().isPending);
        QCOMPARE(world.storedToken(address), std::nullopt);
        QCOMPARE(world.storedSessionId(address), std::nullopt);
        QCOMPARE(world.storedCsrfToken(address), std::nullopt);
        QVERIFY(!world.locator->get<MultiPollingService>()->connection(id));
        // A single sign-out reports presence once, so the count shows whether the second 401
        // started another. The match is on the path's end, as the prefix depends on the stored
        // session.
        int presences = 0;
        for (const RecordedRequest& r : world.server.requests())
            presences += r.path.endsWith("/users/me/presence");
        QCOMPARE(presences, 1);
        // The organization stays current: the sign-in form shows it again.
        QCOMPARE(AppConstants::baseUrl, address);
        QVERIFY(auth->state().hasBaseUrl);
    }

    // The event queue's server rejects the credential: the user sees the sign-in form (the
    // same sign-out as any other client's rejection), and the organization stays current.
    void eventQueueRejectionSignsOut() {
        SignInWorld world;
        // A short heartbeat ends the waiting poll soon, so the refused one follows without a long
        // wait.
        world.queues.setHeartbeatAfter(std::chrono::milliseconds(100));
        const auto auth = world.registryCubit();
        const QString address = world.server.baseUrl();
        await(auth->saveBaseUrl(address));
        await(auth->login("ada", "pw"));
        const qint64 id = *AppConstants::selectedOrganizationId;
        // The first poll must be open before the refusal is set, so that the rejection hits an
        // established queue.
        QTRY_COMPARE(world.queues.waitingPolls(), 1);

        // The next poll, after the heartbeat, is refused.
        world.queues.failPolls(401, "UNAUTHORIZED");
        // No call of the test starts this sign-out, so there is nothing to await; the event loop
        // runs until the state changes.
        QTRY_VERIFY(!auth->state().isAuthorized);
        QTRY_VERIFY(!auth->state().isPending);
        QCOMPARE(world.storedToken(address), std::nullopt);
        QTRY_VERIFY(!world.locator->get<MultiPollingService>()->connection(id));
        QCOMPARE(AppConstants::baseUrl, address);
        QVERIFY(auth->state().hasBaseUrl);
        // A rejected credential must not be used to register a second queue.
        QCOMPARE(world.queues.registrationCount(), 1);
    }

    // Logout with the server gone still deletes the credentials and stops the local connection.
    void logoutWithTheServerGoneStillSignsOut() {
        SignInWorld world;
        const auto auth = world.registryCubit();
        const QString address = world.server.baseUrl();
        await(auth->saveBaseUrl(address));
        await(auth->login("ada", "pw"));
        const qint64 id = *AppConstants::selectedOrganizationId;
        QTRY_COMPARE(world.queues.registrationCount(), 1);
        // Both goodbyes of a logout fail: the presence report loses its connection and the
        // deletion of the event queue gets a 500. Neither may throw out of logout or keep the key
        // stored.
        world.server.on("POST", "/api/v1/users/me/presence",
                        FakeResponse{200, "", "application/json", {}, 0, 0, false});
        world.server.onPattern("DELETE", ".*", [](const RecordedRequest&) {
            return FakeResponse::error(500, "down");
        });

        await(auth->logout());
        QVERIFY(!auth->state().isAuthorized);
        QVERIFY(!auth->state().isPending);
        QCOMPARE(world.storedToken(address), std::nullopt);
        const auto connection = world.locator->get<MultiPollingService>()->connection(id);
        QVERIFY(!connection || !connection->isActive());
    }

    // A connection check while logout deletes the queue (the stopping connection reports itself
    // inactive, which sets one off) finds the server signing out: no new queue is registered
    // with the credential about to be deleted.
    void connectionCheckDuringLogoutRegistersNoQueue() {
        SignInWorld world;
        const auto auth = world.registryCubit();
        const QString address = world.server.baseUrl();
        await(auth->saveBaseUrl(address));
        await(auth->login("ada", "pw"));
        const qint64 id = *AppConstants::selectedOrganizationId;
        QTRY_COMPARE(world.queues.registrationCount(), 1);
        FakeResponse deletion = FakeResponse::success();
        // Holding the answer to the deletion keeps the logout halfway for as long as the test
        // needs it.
        deletion.held = true;
        world.server.on("DELETE", "/api/v1/events", deletion);

        auto loggingOut = auth->logout();
        QTRY_COMPARE(world.server.heldCount(), 1);
        const auto hub = world.locator->get<MultiPollingService>();
        // Called by hand at the worst moment: the queue is being deleted, and the hub must not
        // take the stopping connection for one to restore.
        await(hub->ensureAllConnections());
        world.server.releaseHeld();
        await(std::move(loggingOut));

        QVERIFY(!auth->state().isAuthorized);
        QCOMPARE(world.storedToken(address), std::nullopt);
        QVERIFY(!hub->connection(id));
        QCOMPARE(world.queues.registrationCount(), 1);
        // The sign-in form still knows its organization, and signing in again connects.
        QCOMPARE(auth->state().currentServer(), address);
        await(auth->login("ada", "pw"));
        QCOMPARE(auth->state().currentServer(), address);
        // Whatever holds back new queues during a logout has to end with it, so the second login
        // registers its own.
        QCOMPARE(world.queues.registrationCount(), 2);
        QVERIFY(hub->connection(id) && hub->connection(id)->isActive());
    }

    // The state holders that take RealTimeService from the registry hear the live events of
    // the connection a sign-in opened, tagged with its organization.
    void registrysRealTimeServiceHearsTheSignedInConnection() {
        SignInWorld world;
        const auto events = world.locator->get<RealTimeService>();
        // The spy and the service exist before the sign-in, so the service has to pick up a
        // connection opened later.
        QSignalSpy messages(events.get(), &RealTimeService::messageEventsStream);
        const auto auth = world.registryCubit();
        await(auth->saveBaseUrl(world.server.baseUrl()));
        await(auth->login("ada", "pw"));
        const qint64 id = *AppConstants::selectedOrganizationId;
        // Pushes only once a poll is waiting to be answered. The limit is 20 seconds in place of
        // the 5 that QTRY_COMPARE allows by default.
        QTRY_COMPARE_WITH_TIMEOUT(world.queues.waitingPolls(), 1, 20000);
        world.queues.push(messageEvent(77));
        QTRY_COMPARE_WITH_TIMEOUT(messages.size(), 1, 20000);
        const auto received = messages[0][0].value<MessageEventEntity>();
        QCOMPARE(received.message.id, 77);
        QCOMPARE(received.organizationId, id);
    }

    // Only the current organization's own, non-empty credentials sign it in.
    void startUpCheckLooksAtTheCurrentOrganizationOnly_data() {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("session");
        QTest::addColumn<QString>("csrf");
        QTest::addColumn<bool>("otherHasToken");
        QTest::addColumn<bool>("authorized");
        // A null string means that the credential is not saved at all, while an empty one is saved
        // as it is; the rows need both cases.
        const QString none;
        QTest::newRow("token") << "a@b.c:k" << none << none << false << true;
        QTest::newRow("session and csrf") << none << "s"
                                          << "c" << false << true;
        // A session without its CSRF token does not count, as the two sign in only as a pair.
        QTest::newRow("session only") << none << "s" << none << false << false;
        // Both cookies are saved, but with empty values, and that must not pass for a sign-in.
        QTest::newRow("empty session and csrf") << none << ""
                                                << "" << false << false;
        // Credentials are kept per address, so the other organization's token must not sign in the
        // current one.
        QTest::newRow("another organization's token") << none << none << none << true << false;
    }

    void startUpCheckLooksAtTheCurrentOrganizationOnly() {
        QFETCH(QString, token);
        QFETCH(QString, session);
        QFETCH(QString, csrf);
        QFETCH(bool, otherHasToken);
        QFETCH(bool, authorized);
        SignInWorld world;
        FakeChatServer other;
        const auto storage = world.locator->get<TokenStorage>();
        const auto add = world.locator->get<AddOrganizationUseCase>();
        // Added first and not selected, so a check that simply took the first organization would
        // look at the wrong one.
        OrganizationRequestEntity first{"Other", "", other.baseUrl(), {}};
        await(add->call(first));
        OrganizationRequestEntity second{"Acme", "", world.server.baseUrl(), {}};
        const OrganizationEntity current = await(add->call(second));
        // Written straight into the preferences, as an earlier run would have left it, because the
        // cubit that needs it is made only afterwards.
        world.locator->get<PreferencesStore>()->setInt("selectedOrganizationId", current.id);
        const QString address = world.server.baseUrl();
        if (!token.isNull()) {
            const qsizetype colon = token.indexOf(':');
            await(storage->saveToken(address, colon < 0 ? token : token.left(colon),
                                     colon < 0 ? QString() : token.mid(colon + 1)));
        }
        if (!session.isNull()) await(storage->saveSessionIdCookie(address, session));
        if (!csrf.isNull()) await(storage->saveCsrfTokenCookie(address, csrf));
        if (otherHasToken) await(storage->saveToken(other.baseUrl(), "x@y.z", "k"));

        const auto auth = world.registryCubit();
        await(auth->checkToken());
        QCOMPARE(auth->state().isAuthorized, authorized);
        QCOMPARE(AppConstants::baseUrl, address);
        QVERIFY(auth->state().hasBaseUrl);
        await(storage->deleteToken(other.baseUrl()));
    }
};

CORVALUND_TEST(PasswordSignInTest)

#include "password_sign_in_test.moc"
