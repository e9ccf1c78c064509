// Journeys: the whole program window, with the real registry, start-up services and clock,
// against the standalone fake chat server in a process of its own, driven by clicks and keys.

#include <QAbstractItemModel>
#include <QClipboard>
#include <QDBusConnection>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <QQuickItem>
#include <QScopeGuard>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTest>

#include <ctime>
#include <functional>
#include <memory>

#include "app/app_scope.h"
#include "app/corvalund_app.h"
#include "await_task.h"
#include "chat_list_fixture.h"
#include "core/utils/app_logger.h"
#include "demo_organization.h"
#include "fake_notification_service.h"
#include "features/download_files/download_files_cubit.h"
#include "features/messages/messages_select_cubit.h"
#include "features/organizations/organizations_cubit.h"
#include "journey_support.h"
#include "navigation/router.h"
#include "recording_opener.h"
#include "refusing_keyring.h"
#include "rich_messages.h"
#include "services/token_storage/token_storage.h"
#include "test_certificate.h"
#include "test_registry.h"
#include "view_harness.h"

using namespace journeys;

class JourneysTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        ViewHarness::prepareProcess();
        QVERIFY(!m_tls.isEmpty());
        trustServerCertificate(m_tls);
    }

    void cleanupTestCase() { forgetServerCertificate(); }

    void init() { ViewHarness::failOnWarnings(); }

    // Sign-in on a wide window; a live message; an outage; a rejected credential.
    void signInLiveOutageAndRejection() {
        ServerProcess server(m_tls);
        const QString url = server.waitUntilReady();
        QVERIFY2(!url.isEmpty(), "the fake server did not start");
        FakeNotificationService notifications(
            QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                          QStringLiteral("journey-ns")),
            1);
        QVERIFY(notifications.isRegistered());

        ViewHarness harness;
        harness.forgetCredentialsAtEnd(url);
        harness.startServices();
        QVERIFY(harness.openWindow(kWide));
        const qsizetype start = server.lineCount();
        signIn(harness, url);
        if (QTest::currentTestFailed()) return;
        const bool filled = QTest::qWaitFor([&] { return chatRows(harness) >= 10; }, kLongWait);
        // The server prints each request before answering it: once it answers a command, every
        // request made until now is in its output.
        QVERIFY(server.registrations() >= 0);
        qInfo().noquote() << (filled ? "requests from start to a filled list:\n"
                                     : "requests from start, the list still empty:\n")
                          << describe(server.requestsSince(start));
        QVERIFY2(filled, "the chat list did not fill after sign-in");
        QVERIFY2(standIns(harness).isEmpty(), qPrintable(standIns(harness).join(", ")));

        // A live message: one desktop notification.
        const auto liveMessage = [&](const QString& text, qsizetype expected) {
            QTRY_VERIFY_WITH_TIMEOUT(server.count("GET", "/api/v1/events", start) > 0, kLongWait);
            const qsizetype before = server.lineCount();
            server.send(QStringLiteral("message ") + text);
            QCOMPARE(server.liveQueuesReached(before), 1);
            QTRY_VERIFY_WITH_TIMEOUT(notifications.notifyCalls().size() >= expected, kLongWait);
            // The next poll acknowledges the event: nothing shows twice after it.
            const qsizetype sent = server.lineCount();
            QTRY_VERIFY_WITH_TIMEOUT(server.count("GET", "/api/v1/events", sent) > 0, kLongWait);
            QTest::qWait(500);
            QCOMPARE(notifications.notifyCalls().size(), expected);
        };
        liveMessage(QStringLiteral("Welcome to the journey"), 1);
        if (QTest::currentTestFailed()) return;

        // An outage of 30 s: the program retries within its back-off (1, 2, 4, 8, 16 s).
        AppLogger& logger = *harness.locator().get<AppLogger>();
        const qsizetype beforeOutage = server.lineCount();
        RequestCounter registrations(
            logger, QStringLiteral("POST ") + url + QStringLiteral("/api/v1/register"));
        RequestCounter requests(logger, QStringLiteral(""));
        server.send(QStringLiteral("outage 30"));
        const qsizetype down = server.waitForLine(QStringLiteral("down"), beforeOutage, kStepWait);
        QVERIFY(down >= 0);
        const int registrationsAtDown = registrations.count();
        const int requestsAtDown = requests.count();
        timespec cpuAtDown{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpuAtDown);
        const qsizetype back = server.waitForLine(QStringLiteral("ready "), beforeOutage, 90000);
        QVERIFY2(back >= 0, "the fake server did not come back");
        timespec cpuAtBack{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpuAtBack);
        const int during = registrations.count() - registrationsAtDown;
        const qint64 cpuMs = (cpuAtBack.tv_sec - cpuAtDown.tv_sec) * 1000 +
                             (cpuAtBack.tv_nsec - cpuAtDown.tv_nsec) / 1000000;
        qInfo() << "during the 30 s outage the program tried" << during << "queue registrations and"
                << requests.count() - requestsAtDown << "requests in all, using" << cpuMs
                << "ms of processor time";
        QVERIFY2(during >= 1, "no reconnection was tried during the outage");
        QVERIFY2(during <= 6, "more registrations than the back-off allows");
        // Back: a new queue, and live messages arrive again. The server takes requests while it
        // still builds its organization, before it says "ready": count from "down".
        QTRY_VERIFY_WITH_TIMEOUT(server.count("POST", "/api/v1/register", down) > 0, kLongWait);
        liveMessage(QStringLiteral("Back after the outage"), 2);
        if (QTest::currentTestFailed()) return;
        QVERIFY2(standIns(harness).isEmpty(), qPrintable(standIns(harness).join(", ")));

        // A rejected credential: the sign-in form, and no list behind it.
        server.send(QStringLiteral("reject"));
        QTRY_VERIFY_WITH_TIMEOUT(visible(harness, QStringLiteral("emailField")), kLongWait);
        QTRY_COMPARE_WITH_TIMEOUT(chatRows(harness), 0, kStepWait);
        QVERIFY(!visible(harness, QStringLiteral("messengerView")));

        // Signing in again brings the list back.
        enterCredentials(harness);
        if (QTest::currentTestFailed()) return;
        QTRY_VERIFY_WITH_TIMEOUT(chatRows(harness) >= 10, kLongWait);
        QVERIFY2(standIns(harness).isEmpty(), qPrintable(standIns(harness).join(", ")));
    }

    void profileJourney_data() { windowSizes(); }

    // The own profile and what it leads to: the theme, the logs, the update screen, personal
    // information and the status editor, whose status reaches the server.
    void profileJourney() {
        QFETCH(QSize, size);
        const bool wide = isWide(size);
        ServerProcess server(m_tls);
        const QString url = server.waitUntilReady();
        QVERIFY2(!url.isEmpty(), "the fake server did not start");
        ViewHarness harness;
        startSignedIn(harness, url, size);
        if (QTest::currentTestFailed()) return;
        Router* router = harness.app().router();

        openProfile(harness, wide);
        if (QTest::currentTestFailed()) return;
        if (wide) {
            // Laid out on the next polish, which may come a frame after the settings show.
            QTRY_COMPARE_WITH_TIMEOUT(item(harness, QStringLiteral("profilePanel"))->width(), 315.0,
                                      kStepWait);
        } else {
            QCOMPARE(router->location(), QStringLiteral("/profile"));
            QVERIFY(!visible(harness, QStringLiteral("profilePanel")));
        }
        const QString profileLocation = router->location();
        // Opens the row's page, checks it, and comes back with its back arrow.
        const auto visit = [&](const QString& row, const QString& page, const QString& location,
                               const QString& back, const std::function<void()>& onPage) {
            clickWhenShown(harness, row);
            QTRY_VERIFY2_WITH_TIMEOUT(visible(harness, page), qPrintable(page), kStepWait);
            QCOMPARE(router->location(), location.isEmpty() ? profileLocation : location);
            QVERIFY2(standIns(harness).isEmpty(), qPrintable(standIns(harness).join(", ")));
            if (onPage) onPage();
            if (QTest::currentTestFailed()) return;
            clickWhenShown(harness, back);
            QTRY_COMPARE_WITH_TIMEOUT(router->location(), profileLocation, kStepWait);
            QTRY_VERIFY_WITH_TIMEOUT(visible(harness, QStringLiteral("profileSettings")),
                                     kStepWait);
        };

        // The other mode, dark or light, on the whole window at once.
        const auto darkWindow = [&] {
            return item(harness, QStringLiteral("scaffold"))
                       ->property("color")
                       .value<QColor>()
                       .lightnessF() < 0.5;
        };
        const bool wasDark = darkWindow();
        visit(QStringLiteral("rowThemeSettings"),
              wide ? QStringLiteral("profileThemePage") : QStringLiteral("route/theme-settings"),
              wide ? QString() : QStringLiteral("/theme-settings"),
              QStringLiteral("themeSettingsBack"), [&] {
                  QObject* mode = harness.find(QStringLiteral("darkModeSwitch"));
                  QCOMPARE(mode->property("checked").toBool(), wasDark);
                  clickWhenShown(harness, QStringLiteral("darkModeSwitch"));
                  QTRY_COMPARE_WITH_TIMEOUT(darkWindow(), !wasDark, kStepWait);
                  QCOMPARE(mode->property("checked").toBool(), !wasDark);
              });
        if (QTest::currentTestFailed()) return;
        QCOMPARE(darkWindow(), !wasDark);

        visit(QStringLiteral("rowLogs"), QStringLiteral("route/logger-screen"),
              QStringLiteral("/logger-screen"), QStringLiteral("loggerClose"), {});
        if (QTest::currentTestFailed()) return;
        visit(QStringLiteral("rowBrowseBuilds"),
              wide ? QStringLiteral("profileVersionPage") : QStringLiteral("route/force-update"),
              wide ? QString() : QStringLiteral("/force-update"), QStringLiteral("updateBack"), {});
        if (QTest::currentTestFailed()) return;

        // Personal information, and a status set in the editor it opens.
        const QString status = QStringLiteral("On a journey");
        visit(
            QStringLiteral("rowPersonalInfo"), QStringLiteral("personalInfoPage"),
            wide ? QString() : QStringLiteral("/profile-info"), QStringLiteral("backButton"), [&] {
                QTRY_VERIFY_WITH_TIMEOUT(visible(harness, QStringLiteral("statusTile")), kStepWait);
                harness.click(item(harness, QStringLiteral("statusTile"))
                                  ->findChild<QQuickItem*>(QStringLiteral("trailingButton")));
                QTRY_VERIFY_WITH_TIMEOUT(visible(harness, QStringLiteral("statusField")),
                                         kStepWait);
                retype(harness, QStringLiteral("statusField"), status);
                const qsizetype before = server.lineCount();
                clickWhenShown(harness, QStringLiteral("statusSave"));
                QVERIFY2(server.waitForLine(QStringLiteral("status set ") + status, before,
                                            kStepWait) >= 0,
                         "the server did not get the status");
                QTRY_VERIFY_WITH_TIMEOUT(!visible(harness, QStringLiteral("statusField")),
                                         kStepWait);
            });
        if (QTest::currentTestFailed()) return;
        QVERIFY2(standIns(harness).isEmpty(), qPrintable(standIns(harness).join(", ")));
    }

    void switchOrganization_data() { windowSizes(); }

    // A second organization added and signed in to beside the first, then back to the first.
    // Both stay connected: the one not shown keeps its event queue and counts its unread
    // messages on its icon.
    void switchOrganization() {
        QFETCH(QSize, size);
        const bool wide = isWide(size);
        ServerProcess first(m_tls);
        ServerProcess second(m_tls);
        const QString firstUrl = first.waitUntilReady();
        const QString secondUrl = second.waitUntilReady();
        QVERIFY2(!firstUrl.isEmpty() && !secondUrl.isEmpty(), "the fake servers did not start");
        FakeNotificationService notifications(
            QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                          QStringLiteral("journey-ns")),
            1);
        QVERIFY(notifications.isRegistered());
        ViewHarness harness;
        harness.forgetCredentialsAtEnd(secondUrl);
        startSignedIn(harness, firstUrl, size);
        if (QTest::currentTestFailed()) return;
        OrganizationsCubit* organizations = harness.app().scope()->organizationsCubit();
        const auto selected = [&] {
            return organizations->state().selectedOrganizationId.value_or(-1);
        };
        QTRY_VERIFY_WITH_TIMEOUT(selected() > 0, kStepWait);
        const qint64 firstId = selected();

        // The second organization, added through the dialog: the selection stays.
        if (wide) {
            clickWhenShown(harness, QStringLiteral("addOrganization"));
        } else {
            clickWhenShown(harness, QStringLiteral("appBarLeading"));
            clickWhenShown(harness, QStringLiteral("addOrganizationButton"));
        }
        QTRY_VERIFY_WITH_TIMEOUT(visible(harness, QStringLiteral("organizationLinkField")),
                                 kStepWait);
        harness.type(harness.find(QStringLiteral("organizationLinkField")), secondUrl);
        QObject* add = harness.find(QStringLiteral("organizationAddButton"));
        QTRY_VERIFY_WITH_TIMEOUT(add->property("enabled").toBool(), kStepWait);
        harness.click(add);
        QTRY_COMPARE_WITH_TIMEOUT(organizations->state().organizations.size(), qsizetype(2),
                                  kStepWait);
        QCOMPARE(selected(), firstId);
        const qint64 secondId = organizations->state().organizations.at(1).id;
        QCOMPARE(organizations->state().organizations.at(1).baseUrl, secondUrl);

        // Switching to it: no credential yet, so its sign-in form, then its list.
        const qsizetype secondStart = second.lineCount();
        selectOrganization(harness, wide, secondId, 1);
        if (QTest::currentTestFailed()) return;
        enterCredentials(harness);
        if (QTest::currentTestFailed()) return;
        QTRY_VERIFY_WITH_TIMEOUT(chatRows(harness) >= 10, kLongWait);
        QCOMPARE(selected(), secondId);
        QTRY_VERIFY_WITH_TIMEOUT(second.count("POST", "/api/v1/register", secondStart) > 0,
                                 kLongWait);
        QVERIFY(second.registrations() >= 0);
        qInfo().noquote() << "requests to the second organization from the switch to its list:\n"
                          << describe(second.requestsSince(secondStart));
        // Nothing was asked of it before it had a credential, so nothing was refused.
        for (const ServerRequest& request : second.requestsSince(secondStart))
            QVERIFY2(request.status != 401, qPrintable(request.method + ' ' + request.path));
        QVERIFY2(standIns(harness).isEmpty(), qPrintable(standIns(harness).join(", ")));

        // The first one's queue is still polled: its message shows on its icon.
        const qsizetype sent = first.lineCount();
        first.send(QStringLiteral("message While the other one is shown"));
        QCOMPARE(first.liveQueuesReached(sent), 1);
        QTRY_COMPARE_WITH_TIMEOUT(badgeOf(harness, wide, firstId, 0), QStringLiteral("1"),
                                  kLongWait);
        QCOMPARE(selected(), secondId);
        QVERIFY(chatRows(harness) >= 10);

        // Back to the first: its list, with the message that came meanwhile.
        const qsizetype back = first.lineCount();
        selectOrganization(harness, wide, firstId, 0);
        if (QTest::currentTestFailed()) return;
        QTRY_COMPARE_WITH_TIMEOUT(selected(), firstId, kStepWait);
        QTRY_VERIFY_WITH_TIMEOUT(chatRows(harness) >= 10, kLongWait);
        QVERIFY(!visible(harness, QStringLiteral("emailField")));
        QVERIFY(first.registrations() >= 0);
        qInfo().noquote() << "requests to the first organization after switching back:\n"
                          << describe(first.requestsSince(back));
        QVERIFY2(standIns(harness).isEmpty(), qPrintable(standIns(harness).join(", ")));
    }

    void signOutFromTheProfile_data() { windowSizes(); }

    // "Log out" in the profile: the sign-in form, the credential gone from the key store, and
    // nothing sent with a credential after it.
    void signOutFromTheProfile() {
        QFETCH(QSize, size);
        ServerProcess server(m_tls);
        const QString url = server.waitUntilReady();
        QVERIFY2(!url.isEmpty(), "the fake server did not start");
        ViewHarness harness;
        harness.forgetCredentialsAtEnd(url);
        harness.startServices();
        QVERIFY(harness.openWindow(size));
        signIn(harness, url);
        if (QTest::currentTestFailed()) return;
        QTRY_VERIFY_WITH_TIMEOUT(chatRows(harness) >= 10, kLongWait);
        const auto tokens = harness.locator().get<TokenStorage>();
        QVERIFY(test_support::await(tokens->getToken(url)).has_value());
        // The event queue is up (a poll shows in the output only once answered).
        QTRY_VERIFY_WITH_TIMEOUT(server.count("POST", "/api/v1/register", 0) > 0, kLongWait);

        openProfile(harness, isWide(size));
        if (QTest::currentTestFailed()) return;
        const qsizetype clicked = server.lineCount();
        clickWhenShown(harness, QStringLiteral("rowLogout"));
        QTRY_VERIFY_WITH_TIMEOUT(visible(harness, QStringLiteral("emailField")), kLongWait);
        QVERIFY(!visible(harness, QStringLiteral("branches")));
        QVERIFY(!visible(harness, QStringLiteral("profilePanel")));
        QVERIFY(!test_support::await(tokens->getToken(url)).has_value());
        const qsizetype signedOut = server.lineCount();

        // Anything the program still had running shows within a few seconds; the server's
        // answer to a command puts every request made until then in its output.
        QTest::qWait(3000);
        QVERIFY(server.registrations() >= 0);
        qInfo().noquote() << "requests from the logout on:\n"
                          << describe(server.requestsSince(clicked));
        QCOMPARE(server.count("DELETE", "/api/v1/events", clicked), 1);
        for (const ServerRequest& request : server.requestsSince(signedOut))
            QVERIFY2(!request.credential,
                     qPrintable(request.method + QLatin1Char(' ') + request.path));
        QCOMPARE(server.count("POST", "/api/v1/register", clicked), 0);
        QVERIFY2(standIns(harness).isEmpty(), qPrintable(standIns(harness).join(", ")));

        // Signing in again: the list, and a new queue.
        const qsizetype again = server.lineCount();
        enterCredentials(harness);
        if (QTest::currentTestFailed()) return;
        QTRY_VERIFY_WITH_TIMEOUT(visible(harness, QStringLiteral("branches")), kLongWait);
        // A narrow window comes back to the profile page it left.
        if (!isWide(size)) clickWhenShown(harness, QStringLiteral("bottomBarItem1"));
        QTRY_VERIFY_WITH_TIMEOUT(chatRows(harness) >= 10, kLongWait);
        QTRY_VERIFY_WITH_TIMEOUT(server.count("POST", "/api/v1/register", again) > 0, kLongWait);
        QVERIFY(server.registrations() >= 0);
        QCOMPARE(server.count("POST", "/api/v1/register", again), 1);
    }

    // The keyring refuses to keep the credential (its unlock prompt was dismissed): the form
    // says so and stays, the program runs on, and once the keyring is back signing in works.
    void signInWithARefusingKeyring() {
        ServerProcess server(m_tls);
        const QString url = server.waitUntilReady();
        QVERIFY2(!url.isEmpty(), "the fake server did not start");
        ViewHarness harness;
        harness.forgetCredentialsAtEnd(url);
        harness.startServices();
        QVERIFY(harness.openWindow(kWide));
        {
            RefusingKeyring refusing;
            QVERIFY(refusing.ready());
            // The keyring's refusal is the program's own warning to log.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("write of .* failed"));
            signIn(harness, url);
            if (QTest::currentTestFailed()) return;
            QTRY_VERIFY_WITH_TIMEOUT(harness.find(QStringLiteral("signInError"))
                                         ->property("text")
                                         .toString()
                                         .contains(QStringLiteral("keyring")),
                                     kLongWait);
            QVERIFY(visible(harness, QStringLiteral("signInError")));
            QVERIFY(visible(harness, QStringLiteral("emailField")));
            QVERIFY(!visible(harness, QStringLiteral("messengerView")));
            QCOMPARE(server.registrations(), 0);
        }
        QObject* login = harness.find(QStringLiteral("loginButton"));
        QTRY_VERIFY_WITH_TIMEOUT(login->property("enabled").toBool(), kStepWait);
        harness.click(login);
        QTRY_VERIFY_WITH_TIMEOUT(chatRows(harness) >= 10, kLongWait);
        QVERIFY2(standIns(harness).isEmpty(), qPrintable(standIns(harness).join(", ")));
        QCOMPARE(server.registrations(), 1);
    }

    void signInOnANarrowWindow() {
        ServerProcess server(m_tls);
        const QString url = server.waitUntilReady();
        QVERIFY2(!url.isEmpty(), "the fake server did not start");
        ViewHarness harness;
        harness.forgetCredentialsAtEnd(url);
        harness.startServices();
        QVERIFY(harness.openWindow(kNarrow));
        signIn(harness, url);
        if (QTest::currentTestFailed()) return;
        QTRY_VERIFY_WITH_TIMEOUT(chatRows(harness) >= 10, kLongWait);
        QVERIFY2(standIns(harness).isEmpty(), qPrintable(standIns(harness).join(", ")));
    }

    // A start with a stored credential registers one queue, whatever the timing of its parts.
    void signedInStartRegistersOneQueue() {
        ServerProcess server(m_tls);
        const QString url = server.waitUntilReady();
        QVERIFY2(!url.isEmpty(), "the fake server did not start");
        for (int attempt = 0; attempt < 3; ++attempt) {
            const int before = server.registrations();
            QVERIFY(before >= 0);
            const qsizetype start = server.lineCount();
            {
                ViewHarness harness;
                startSignedIn(harness, url);
                if (QTest::currentTestFailed()) return;
                // The queue is being polled, and anything else started with the program has run.
                QTRY_VERIFY_WITH_TIMEOUT(server.count("GET", "/api/v1/events", start) > 0,
                                         kLongWait);
                QTest::qWait(1000);
                QCOMPARE(server.registrations() - before, 1);
            }
        }
    }

    // A start with a stored credential asks once for each thing the shell and its chat list
    // load first, whether begun behind the splash or by the shell.
    void signedInStartAsksEachOnce() {
        ServerProcess server(m_tls);
        const QString url = server.waitUntilReady();
        QVERIFY2(!url.isEmpty(), "the fake server did not start");
        const qsizetype start = server.lineCount();
        ViewHarness harness;
        startSignedIn(harness, url);
        if (QTest::currentTestFailed()) return;
        QTRY_VERIFY_WITH_TIMEOUT(server.count("GET", "/api/v1/events", start) > 0, kLongWait);
        QTest::qWait(1500);
        const QString ownStatus =
            QStringLiteral("/api/v1/users/%1/status").arg(DemoOrganization::selfId);
        const QList<std::pair<QString, QString>> once{
            {QStringLiteral("POST"), QStringLiteral("/api/v1/register")},
            {QStringLiteral("GET"), QStringLiteral("/api/v1/users/me")},
            {QStringLiteral("GET"), ownStatus},
            {QStringLiteral("GET"), QStringLiteral("/api/v1/users/me/subscriptions")},
            {QStringLiteral("GET"), QStringLiteral("/api/v1/drafts")},
            {QStringLiteral("GET"), QStringLiteral("/corvalund/v1/folders/")},
            {QStringLiteral("GET"), QStringLiteral("/corvalund/v1/folder_items/")},
        };
        const QString asked = describe(server.requestsSince(start));
        for (const auto& [method, path] : once)
            QVERIFY2(server.count(method, path, start) == 1,
                     qPrintable(method + QLatin1Char(' ') + path + QStringLiteral(" not once:\n") +
                                asked));
    }

    // An expired queue is replaced by one registration, and live messages go on.
    void expiredQueueCostsOneRegistration() {
        ServerProcess server(m_tls);
        const QString url = server.waitUntilReady();
        QVERIFY2(!url.isEmpty(), "the fake server did not start");
        FakeNotificationService notifications(
            QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                          QStringLiteral("journey-ns")),
            1);
        QVERIFY(notifications.isRegistered());
        ViewHarness harness;
        const qsizetype start = server.lineCount();
        startSignedIn(harness, url);
        if (QTest::currentTestFailed()) return;
        QTRY_VERIFY_WITH_TIMEOUT(server.count("GET", "/api/v1/events", start) > 0, kLongWait);
        const int before = server.registrations();

        const qsizetype expired = server.lineCount();
        server.send(QStringLiteral("expire"));
        const qsizetype said = server.waitForLine(QStringLiteral("expired "), expired, kStepWait);
        QVERIFY(said >= 0);
        QCOMPARE(server.line(said), QStringLiteral("expired 1 queues"));
        QTRY_VERIFY_WITH_TIMEOUT(server.count("POST", "/api/v1/register", expired) > 0, kLongWait);
        const qsizetype registered = server.lineCount();
        QTRY_VERIFY_WITH_TIMEOUT(server.count("GET", "/api/v1/events", registered) > 0, kLongWait);

        const qsizetype sent = server.lineCount();
        server.send(QStringLiteral("message After the expiry"));
        QCOMPARE(server.liveQueuesReached(sent), 1);
        QTRY_COMPARE_WITH_TIMEOUT(notifications.notifyCalls().size(), qsizetype(1), kLongWait);
        QCOMPARE(server.registrations() - before, 1);
        QCOMPARE(server.count("DELETE", "/api/v1/events", expired), 0);
        qInfo().noquote() << "requests after the expiry:\n"
                          << describe(server.requestsSince(expired));
    }

    // A channel topic full of rich messages, opened from the chat list on a wide window: every
    // kind of body shows, and its link, file, spoiler, picture and video lead where they should.
    void richMessageBodies() {
        ServerProcess server(m_tls);
        const QString url = server.waitUntilReady();
        QVERIFY2(!url.isEmpty(), "the fake server did not start");
        const std::shared_ptr<RecordingOpener::Log> desktop = RecordingOpener::install();
        const auto restoreDesktop = qScopeGuard([] { DesktopOpener::replace(nullptr); });
        ViewHarness harness;
        startSignedIn(harness, url);
        if (QTest::currentTestFailed()) return;

        QQuickItem* list = openIdeasTopic(harness);
        if (!list) return;
        const int rich = int(rich_messages::bodies().size());
        // The n-th rich message's item of that name, scrolled into view (the newest is row 0).
        const auto inMessage = [&](int n, const QString& name) -> QQuickItem* {
            QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, rich - 1 - n),
                                      Q_ARG(int, 4 /* ListView.Contain */));
            QQuickItem* row = nullptr;
            QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, row),
                                      Q_ARG(int, rich - 1 - n));
            return row ? shownItem(row, name) : nullptr;
        };
        // Found once it has stayed in one place for half a second: rows take their heights as
        // their pictures and posters come, moving the rows around them, and rows out of view go.
        const auto waitFor = [&](int n, const QString& name) -> QQuickItem* {
            QQuickItem* found = nullptr;
            QRectF last;
            QElapsedTimer still;
            const bool shown = QTest::qWaitFor(
                [&] {
                    found = inMessage(n, name);
                    const QRectF now =
                        found ? QRectF(found->mapToScene(QPointF(0, 0)), found->size()) : QRectF();
                    if (!found || now != last) still.start();
                    last = now;
                    return found && still.elapsed() >= 500;
                },
                kStepWait);
            if (!shown) qWarning().noquote() << "not shown in rich message" << n << ":" << name;
            return shown ? found : nullptr;
        };

        // Text with a link to another site: asked first, then opened by the desktop.
        QQuickItem* text = waitFor(0, QStringLiteral("messageTextBlock"));
        QVERIFY(text);
        QString plain;
        QMetaObject::invokeMethod(text, "getText", Q_RETURN_ARG(QString, plain), Q_ARG(int, 0),
                                  Q_ARG(int, text->property("length").toInt()));
        QVERIFY2(plain.contains(QStringLiteral("release notes")), qPrintable(plain));
        QRectF link;
        QMetaObject::invokeMethod(text, "positionToRectangle", Q_RETURN_ARG(QRectF, link),
                                  Q_ARG(int, int(plain.indexOf(QStringLiteral("docs"))) + 1));
        harness.click(text, Qt::LeftButton, link.center());
        clickWhenShown(harness, QStringLiteral("externalLinkOpen"));
        QTRY_COMPARE_WITH_TIMEOUT(
            desktop->opened, QList<QUrl>{QUrl(QStringLiteral("https://docs.corvalund.test/notes"))},
            kStepWait);
        QTRY_VERIFY_WITH_TIMEOUT(!visible(harness, QStringLiteral("externalLinkDialog")),
                                 kStepWait);

        // A drag from a paragraph down into the code under it selects across both, and Ctrl+C
        // copies all of it.
        QQuickItem* intro = waitFor(3, QStringLiteral("messageTextBlock"));
        QVERIFY(intro);
        QQuickItem* code = waitFor(3, QStringLiteral("messageCodeText"));
        QVERIFY(code);
        {
            QRectF codeEnd;
            QMetaObject::invokeMethod(code, "positionToRectangle", Q_RETURN_ARG(QRectF, codeEnd),
                                      Q_ARG(int, code->property("length").toInt()));
            const QPoint from = intro->mapToScene(QPointF(1, intro->height() / 2)).toPoint();
            const QPoint to = code->mapToScene(codeEnd.center()).toPoint();
            QTest::mousePress(harness.window(), Qt::LeftButton, {}, from);
            for (int step = 1; step <= 8; ++step)
                QTest::mouseMove(harness.window(), from + (to - from) * step / 8);
            QTest::mouseRelease(harness.window(), Qt::LeftButton, {}, to);
        }
        const QString across = QStringLiteral(
            "The fix is one line:\ndef retry(delay=2):\n    "
            "return delay * 2");
        QCOMPARE(code->property("selectedText").toString().isEmpty(), false);
        QGuiApplication::clipboard()->clear();
        QTest::keySequence(harness.window(), QKeySequence::Copy);
        QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::clipboard()->text(), across, kStepWait);

        // A file: downloaded into the downloads folder with the credentials.
        QQuickItem* chip = waitFor(2, QStringLiteral("messageFileChipBox"));
        QVERIFY(chip);
        harness.click(chip);
        DownloadFilesCubit* downloads = harness.app().scope()->downloadFilesCubit();
        const QString saved = QDir(downloads->downloadDirectory()).filePath("release-plan.pdf");
        QTRY_VERIFY_WITH_TIMEOUT(downloads->state().isFinished && QFileInfo::exists(saved),
                                 kStepWait);
        QFile pdf(saved);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QCOMPARE(pdf.readAll(), rich_messages::releasePlanPdf());

        // A picture: full screen, and back.
        QQuickItem* picture = waitFor(1, QStringLiteral("authorizedImagePicture"));
        QVERIFY(picture);
        QTRY_VERIFY_WITH_TIMEOUT(picture->property("status").toInt() == 1 /* Image.Ready */,
                                 kStepWait);
        harness.click(picture);
        QTRY_VERIFY_WITH_TIMEOUT(visible(harness, QStringLiteral("imageFullScreenPicture")),
                                 kStepWait);
        clickWhenShown(harness, QStringLiteral("imageFullScreenBack"));
        QTRY_VERIFY_WITH_TIMEOUT(!visible(harness, QStringLiteral("imageFullScreen")), kStepWait);

        // A spoiler hides its picture until tapped; a click on its text folds it again.
        QQuickItem* spoiler = waitFor(7, QStringLiteral("spoilerTapArea"));
        QVERIFY(spoiler);
        QVERIFY(!inMessage(7, QStringLiteral("authorizedImagePicture")));
        harness.click(spoiler);
        QVERIFY(waitFor(7, QStringLiteral("authorizedImagePicture")));
        QQuickItem* hidden = waitFor(7, QStringLiteral("messageTextBlock"));
        QVERIFY(hidden);
        harness.click(hidden);
        QTRY_VERIFY_WITH_TIMEOUT(!inMessage(7, QStringLiteral("authorizedImagePicture")),
                                 kStepWait);
        QVERIFY(!inMessage(7, QStringLiteral("messageTextBlock")));

        // A video: its poster plays full screen on a tap; Escape closes it.
        QQuickItem* play = waitFor(8, QStringLiteral("videoPreviewPlayMark"));
        QVERIFY(play);
        harness.click(play);
        QTRY_VERIFY_WITH_TIMEOUT(visible(harness, QStringLiteral("videoFullScreenControls")),
                                 kStepWait);
        QTest::keyClick(harness.window(), Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!visible(harness, QStringLiteral("videoFullScreen")), kStepWait);
        // Only the video: the conversation stays open under it.
        QVERIFY(visible(harness, QStringLiteral("messagesListView")));

        // A call on the organization's meeting address; a link to another service stays text.
        QQuickItem* call = waitFor(10, QStringLiteral("callName"));
        QVERIFY(call);
        QCOMPARE(call->property("text").toString(), QStringLiteral("standup-4821"));
        QVERIFY(waitFor(11, QStringLiteral("messageTextBlock")));
        QVERIFY(!inMessage(11, QStringLiteral("messageCallBody")));
        QVERIFY2(standIns(harness).isEmpty(), qPrintable(standIns(harness).join(", ")));
    }

    // Every entry of a message's menu, each with its request, through the window against the
    // standalone server; selection with Escape; the server's emoji names for a picked reaction.
    void messageMenu() {
        ServerProcess server(m_tls);
        const QString url = server.waitUntilReady();
        QVERIFY2(!url.isEmpty(), "the fake server did not start");
        ViewHarness harness;
        startSignedIn(harness, url);
        if (QTest::currentTestFailed()) return;
        QQuickItem* list = openIdeasTopic(harness);
        QVERIFY(list);
        auto* messages = list->property("model").value<QAbstractItemModel*>();
        const int rich = int(rich_messages::bodies().size());
        const qint64 newest =
            messages->index(0, 0).data(messages->roleNames().key("messageId")).toLongLong();
        const qint64 own = DemoOrganization::ownIdeaId;
        const QString newestPath = QStringLiteral("/api/v1/messages/%1").arg(newest);
        const QString ownPath = QStringLiteral("/api/v1/messages/%1").arg(own);
        const auto rowOf = [&](qint64 id) -> QQuickItem* {
            int row = -1;
            QMetaObject::invokeMethod(messages, "rowOf", Q_RETURN_ARG(int, row),
                                      Q_ARG(double, double(id)));
            if (row < 0) return nullptr;
            QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, row),
                                      Q_ARG(int, 4 /* ListView.Contain */));
            return shownItem(list, QStringLiteral("messageBubble_%1").arg(id));
        };
        // The menu of a message, opened by a right click on its row.
        const auto openMenu = [&](qint64 id) {
            QQuickItem* row = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT((row = rowOf(id)) != nullptr, kStepWait);
            harness.click(row, Qt::RightButton, QPointF(8, 8));
            QTRY_VERIFY_WITH_TIMEOUT(visible(harness, QStringLiteral("messageMenuPanel")),
                                     kStepWait);
            // Grown to full size: at the first frames of its opening the menu is scaled down to
            // nothing, and a click meant for an entry lands outside and closes it.
            QTRY_COMPARE_WITH_TIMEOUT(
                harness.find(QStringLiteral("messageContextMenu"))->property("progress").toReal(),
                1.0, kStepWait);
        };
        // One of the menu's entries.
        const auto menuEntry = [&](qint64 id, const QString& entry) {
            openMenu(id);
            clickWhenShown(harness, entry);
            QTRY_VERIFY_WITH_TIMEOUT(!visible(harness, QStringLiteral("messageContextMenu")),
                                     kStepWait);
        };
        const auto answered = [&](const QString& method, const QString& path, qsizetype since) {
            for (const ServerRequest& request : server.requestsSince(since))
                if (request.method == method && request.path == path) return request.status;
            return 0;
        };
        const auto role = [&](qint64 id, const char* name) {
            int row = -1;
            QMetaObject::invokeMethod(messages, "rowOf", Q_RETURN_ARG(int, row),
                                      Q_ARG(double, double(id)));
            return messages->index(row, 0).data(messages->roleNames().key(name));
        };
        const auto reactionNames = [&](qint64 id) {
            QStringList names;
            for (const QVariant& r : role(id, "reactions").toList())
                names.append(r.toMap().value(QStringLiteral("emojiName")).toString());
            return names;
        };

        // A quick reaction, and the reaction comes back live from the server.
        qsizetype since = server.lineCount();
        menuEntry(newest, QStringLiteral("quickReaction_thumbs_up"));
        QTRY_COMPARE_WITH_TIMEOUT(answered("POST", newestPath + "/reactions", since), 200,
                                  kStepWait);
        QTRY_VERIFY_WITH_TIMEOUT(reactionNames(newest).contains(QStringLiteral("thumbs_up")),
                                 kLongWait);

        // The picker offers what the server names; a pick reacts under the server's name.
        openMenu(newest);
        clickWhenShown(harness, QStringLiteral("openEmojiPicker"));
        QTRY_VERIFY_WITH_TIMEOUT(visible(harness, QStringLiteral("emojiSearch")), kLongWait);
        harness.type(harness.find(QStringLiteral("emojiSearch")), QStringLiteral("tada"));
        since = server.lineCount();
        clickWhenShown(harness, QStringLiteral("emoji_1f389"));
        QTRY_COMPARE_WITH_TIMEOUT(answered("POST", newestPath + "/reactions", since), 200,
                                  kStepWait);
        QTRY_VERIFY_WITH_TIMEOUT(reactionNames(newest).contains(QStringLiteral("tada")), kLongWait);

        // Star, and the menu then offers to take it off.
        since = server.lineCount();
        menuEntry(newest, QStringLiteral("menuStar"));
        QTRY_COMPARE_WITH_TIMEOUT(answered("POST", "/api/v1/messages/flags", since), 200,
                                  kStepWait);
        QTRY_VERIFY_WITH_TIMEOUT(role(newest, "isStarred").toBool(), kLongWait);

        // Copy without a selection: the Markdown source.
        since = server.lineCount();
        menuEntry(own, QStringLiteral("menuCopy"));
        QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::clipboard()->text(),
                                  QStringLiteral("Let's ship the **beta** on Friday."), kStepWait);
        QCOMPARE(answered("GET", ownPath, since), 200);

        // Reply without a selection: the message, fetched by id, becomes the forward list.
        since = server.lineCount();
        menuEntry(own, QStringLiteral("menuReply"));
        MessagesSelectCubit* select = harness.app().scope()->messagesSelectCubit();
        QTRY_COMPARE_WITH_TIMEOUT(select->selectedCount(), 1, kStepWait);
        // A list by ids carries no range: the server would refuse it with 400.
        QCOMPARE(answered("GET", "/api/v1/messages", since), 200);
        QVERIFY(!select->isSelectMode());

        // Edit fetches the source to edit.
        since = server.lineCount();
        menuEntry(own, QStringLiteral("menuEdit"));
        QTRY_COMPARE_WITH_TIMEOUT(answered("GET", ownPath, since), 200, kStepWait);

        // Readers: the dialog lists them.
        since = server.lineCount();
        menuEntry(newest, QStringLiteral("menuViewedBy"));
        QTRY_VERIFY_WITH_TIMEOUT(visible(harness, QStringLiteral("messageReadersList")), kStepWait);
        QCOMPARE(answered("GET", newestPath + "/read_receipts", since), 200);
        clickWhenShown(harness, QStringLiteral("messageReadersCancel"));
        QTRY_VERIFY_WITH_TIMEOUT(!visible(harness, QStringLiteral("messageReadersList")),
                                 kStepWait);

        // Select, then a second message by a click; Escape leaves selection mode keeping both.
        menuEntry(newest, QStringLiteral("menuSelect"));
        QTRY_VERIFY_WITH_TIMEOUT(visible(harness, QStringLiteral("messagesSelectFooter")),
                                 kStepWait);
        QQuickItem* row = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((row = rowOf(own)) != nullptr, kStepWait);
        harness.click(row, Qt::LeftButton, QPointF(8, 8));
        QTRY_COMPARE_WITH_TIMEOUT(select->selectedCount(), 2, kStepWait);
        QCOMPARE(item(harness, QStringLiteral("selectedTitle"))->property("text").toString(),
                 QStringLiteral("Selected (2)"));
        QTest::keyClick(harness.window(), Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!visible(harness, QStringLiteral("messagesSelectFooter")),
                                 kStepWait);
        QCOMPARE(select->selectedCount(), 2);
        QVERIFY(visible(harness, QStringLiteral("messagesListView")));

        // Delete: the row goes when the server says so.
        since = server.lineCount();
        menuEntry(own, QStringLiteral("menuDelete"));
        QTRY_COMPARE_WITH_TIMEOUT(answered("DELETE", ownPath, since), 200, kStepWait);
        int gone = 0;
        QTRY_VERIFY_WITH_TIMEOUT(
            (QMetaObject::invokeMethod(messages, "rowOf", Q_RETURN_ARG(int, gone),
                                       Q_ARG(double, double(own))),
             gone < 0),
            kLongWait);
        QCOMPARE(messages->rowCount() >= rich, true);

        // Forward: the dialog forwards the one message to a direct chat, which opens.
        since = server.lineCount();
        menuEntry(newest, QStringLiteral("menuForward"));
        const auto forwarding = [&] {
            QObject* dialog = harness.find(QStringLiteral("forwardMessageDialog"));
            return dialog && dialog->property("opened").toBool();
        };
        QTRY_VERIFY_WITH_TIMEOUT(forwarding(), kStepWait);
        {
            // The chat's row of the dialog, brought into view, then its own line tapped.
            QQuickItem* chats = item(harness, QStringLiteral("forwardChats"));
            QVERIFY(chats);
            auto* model = chats->property("model").value<QAbstractItemModel*>();
            const int chatRole = model->roleNames().key("chatId", -1);
            QTRY_VERIFY_WITH_TIMEOUT(model->rowCount() > 0, kStepWait);
            int at = -1;
            for (int r = 0; r < model->rowCount(); ++r)
                if (model->index(r, 0).data(chatRole).toLongLong() ==
                    ChatListFixture::directChatId(1))
                    at = r;
            QVERIFY(at >= 0);
            QMetaObject::invokeMethod(chats, "positionViewAtIndex", Q_ARG(int, at),
                                      Q_ARG(int, 0 /* ListView.Beginning */));
            const QString target =
                QStringLiteral("forwardChat_") + QString::number(ChatListFixture::directChatId(1));
            QTRY_VERIFY_WITH_TIMEOUT(visible(harness, target), kStepWait);
            QTRY_VERIFY_WITH_TIMEOUT(!chats->property("moving").toBool(), kStepWait);
            harness.click(item(harness, target)->childItems().value(0));
        }
        QTRY_VERIFY_WITH_TIMEOUT(!forwarding(), kStepWait);
        QCOMPARE(answered("GET", newestPath, since), 200);
        QTRY_COMPARE_WITH_TIMEOUT(select->selectedCount(), 1, kStepWait);
        QCOMPARE(select->selectedMessages().at(0).id, newest);
        QVERIFY2(standIns(harness).isEmpty(), qPrintable(standIns(harness).join(", ")));
    }

    // Writing in a channel topic against the standalone server: a mention picked with the
    // keys, a pasted picture uploaded, one Enter sending both; the message comes back once.
    void composer() {
        ServerProcess server(m_tls);
        const QString url = server.waitUntilReady();
        QVERIFY2(!url.isEmpty(), "the fake server did not start");
        ViewHarness harness;
        startSignedIn(harness, url);
        if (QTest::currentTestFailed()) return;
        QQuickItem* list = openIdeasTopic(harness);
        QVERIFY(list);
        auto* messages = list->property("model").value<QAbstractItemModel*>();
        const int contentRole = messages->roleNames().key("content", -1);
        QQuickItem* field = item(harness, QStringLiteral("composerField"));
        QVERIFY(field);
        QTRY_VERIFY_WITH_TIMEOUT(field->hasActiveFocus(), kStepWait);

        harness.type(field, QStringLiteral("Ship it @"));
        QObject* popup = harness.find(QStringLiteral("mentionSuggestions"));
        QVERIFY(popup);
        QTRY_VERIFY_WITH_TIMEOUT(popup->property("count").toInt() > 1, kStepWait);
        QTest::keyClick(harness.window(), Qt::Key_Down);
        const QString name = popup->property("filteredSuggestions")
                                 .toList()
                                 .at(1)
                                 .toMap()
                                 .value(QStringLiteral("fullName"))
                                 .toString();
        QTest::keyClick(harness.window(), Qt::Key_Return);
        QCOMPARE(field->property("text").toString(), "Ship it @**" + name + "** ");

        QImage picture(16, 16, QImage::Format_ARGB32);
        picture.fill(Qt::darkCyan);
        auto* mime = new QMimeData;
        mime->setImageData(picture);
        QGuiApplication::clipboard()->setMimeData(mime);
        qsizetype since = server.lineCount();
        QTest::keyClick(harness.window(), Qt::Key_V, Qt::ControlModifier);
        QTRY_COMPARE_WITH_TIMEOUT(server.count("POST", "/api/v1/user_uploads", since), 1,
                                  kStepWait);
        QObject* input = harness.find(QStringLiteral("messageInput"));
        const auto uploaded = [&] {
            const QVariantList uploads = input->property("uploads").toList();
            return uploads.size() == 1 &&
                   !uploads.first().toMap().value(QStringLiteral("isUploading")).toBool();
        };
        QTRY_VERIFY_WITH_TIMEOUT(uploaded(), kStepWait);

        since = server.lineCount();
        const int before = messages->rowCount();
        QTest::keyClick(harness.window(), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(server.count("POST", "/api/v1/messages", since), 1, kStepWait);
        const auto sentRows = [&] {
            int found = 0;
            for (int row = 0; row < messages->rowCount(); ++row) {
                const QString html = messages->index(row, 0).data(contentRole).toString();
                found += html.contains(QStringLiteral("Ship it")) &&
                         html.contains(QStringLiteral("/user_uploads/"));
            }
            return found;
        };
        QTRY_COMPARE_WITH_TIMEOUT(sentRows(), 1, kLongWait);
        QCOMPARE(messages->rowCount(), before + 1);
        QCOMPARE(field->property("text").toString(), QString());
        QVERIFY(input->property("uploads").toList().isEmpty());
        QTest::qWait(500);
        QCOMPARE(sentRows(), 1);
    }

private:
    static void windowSizes() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("wide") << kWide;
        QTest::newRow("narrow") << kNarrow;
    }

    // The profile's settings list, opened as a user does: the top bar's profile button opens the
    // panel beside the list on wide windows, the bottom bar's avatar the profile page on narrow.
    static void openProfile(ViewHarness& harness, bool wide) {
        clickWhenShown(harness,
                       wide ? QStringLiteral("profileGroup") : QStringLiteral("bottomBarItem4"));
        QTRY_VERIFY_WITH_TIMEOUT(visible(harness, QStringLiteral("profileSettings")), kStepWait);
        QVERIFY2(standIns(harness).isEmpty(), qPrintable(standIns(harness).join(", ")));
    }

    // The unread badge of an organization as shown: on its icon, or its row in the drawer.
    static QString badgeOf(ViewHarness& harness, bool wide, qint64 id, int row) {
        QQuickItem* holder = item(harness, wide ? QStringLiteral("organization_%1").arg(id)
                                                : QStringLiteral("organizationRow%1").arg(row));
        QObject* badge =
            holder ? holder->findChild<QObject*>(wide ? QStringLiteral("organizationBadge")
                                                      : QStringLiteral("unreadBadge"))
                   : nullptr;
        return badge ? badge->property("text").toString() : QString();
    }

    const QString m_tls = serverTlsFolder();
};

CORVALUND_TEST(JourneysTest)

#include "journeys_test.moc"
