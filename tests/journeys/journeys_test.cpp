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
#include <QTemporaryDir>
#include <QTest>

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
#include "navigation/router.h"
#include "recording_opener.h"
#include "refusing_keyring.h"
#include "rich_messages.h"
#include "services/token_storage/token_storage.h"
#include "test_certificate.h"
#include "test_registry.h"
#include "view_harness.h"

namespace {
// Generous: a clean build on a slow, loaded machine fills the list in far less.
constexpr int kLongWait = 60000;
constexpr int kStepWait = 30000;
const QSize kWide(1280, 800);
const QSize kNarrow(400, 800);

struct ServerRequest {
    QString method;
    QString path;
    int status = 0;
    // It carried an Authorization header or a cookie.
    bool credential = false;
};

// The standalone fake chat server, started for one journey and ended with it.
class ServerProcess {
public:
    explicit ServerProcess(const QString& tlsFolder) {
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] { readLines(); });
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(
            QStringLiteral(CORVALUND_FAKE_SERVER),
            {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--tls-folder"),
             tlsFolder, QStringLiteral("--heartbeat"), QStringLiteral("10")});
    }

    ~ServerProcess() {
        if (m_process.state() == QProcess::NotRunning) return;
        m_process.write("quit\n");
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(15000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    // The address it listens on, once it said so; empty when it did not within the wait.
    QString waitUntilReady() {
        (void)QTest::qWaitFor(
            [this] { return !m_url.isEmpty() || m_process.state() == QProcess::NotRunning; },
            kStepWait);
        return m_url;
    }

    void send(const QString& command) {
        m_process.write(command.toUtf8() + '\n');
        m_process.waitForBytesWritten(5000);
    }

    // Waits for a line starting with `prefix` after the first `after` lines; its index or -1.
    qsizetype waitForLine(const QString& prefix, qsizetype after, int timeoutMs) {
        qsizetype found = -1;
        (void)QTest::qWaitFor(
            [&] {
                for (qsizetype i = after; i < m_lines.size() && found < 0; ++i) {
                    if (m_lines[i].startsWith(prefix)) found = i;
                }
                return found >= 0;
            },
            timeoutMs);
        return found;
    }

    qsizetype lineCount() const { return m_lines.size(); }
    QString line(qsizetype index) const { return m_lines.value(index); }

    // The requests it answered after the first `after` lines of its output.
    QList<ServerRequest> requestsSince(qsizetype after) const {
        QList<ServerRequest> out;
        for (qsizetype i = after; i < m_lines.size(); ++i) {
            const QStringList parts = m_lines[i].split(QLatin1Char(' '));
            if ((parts.size() == 4 || parts.size() == 5) && parts[0] == QLatin1String("request"))
                out.append({parts[1], parts[2], parts[3].toInt(), parts.size() == 5});
        }
        return out;
    }

    int count(const QString& method, const QString& path, qsizetype after) const {
        int n = 0;
        for (const ServerRequest& request : requestsSince(after))
            n += request.method == method && request.path == path;
        return n;
    }

    // The number of queues the message sent after the first `after` lines went to; -1 when it
    // did not say.
    int liveQueuesReached(qsizetype after) {
        const qsizetype line = waitForLine(QStringLiteral("message sent to "), after, kStepWait);
        return line < 0 ? -1 : m_lines[line].section(QLatin1Char(' '), 3, 3).toInt();
    }

    // The queue registrations it has had, -1 when it does not answer.
    int registrations() {
        const qsizetype before = lineCount();
        send(QStringLiteral("registrations"));
        const qsizetype line = waitForLine(QStringLiteral("registrations "), before, kStepWait);
        return line < 0 ? -1 : m_lines[line].section(QLatin1Char(' '), 1).toInt();
    }

private:
    void readLines() {
        while (m_process.canReadLine()) {
            const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
            if (line.startsWith(QLatin1String("ready ")) && m_url.isEmpty()) m_url = line.mid(6);
            m_lines.append(line);
        }
    }

    QProcess m_process;
    QStringList m_lines;
    QString m_url;
};

// Replaces what a field holds as a user does: select all, then type.
void retype(ViewHarness& harness, const QString& field, const QString& text) {
    QObject* item = harness.find(field);
    QVERIFY2(item, qPrintable(field));
    harness.type(item, QString());
    QTest::keyClick(harness.window(), Qt::Key_A, Qt::ControlModifier);
    harness.type(item, text);
}

bool visible(ViewHarness& harness, const QString& name) {
    auto* item = qobject_cast<QQuickItem*>(harness.find(name));
    return item && item->isVisible();
}

int chatRows(ViewHarness& harness) {
    auto* list = qobject_cast<QQuickItem*>(harness.find(QStringLiteral("chatList")));
    return list && list->isVisible() ? list->property("count").toInt() : 0;
}

// Pages that stand in for a missing view, or say a route failed, on screen.
void collectStandIns(QQuickItem* item, QStringList& found) {
    for (QQuickItem* child : item->childItems()) {
        if (!child->isVisible()) continue;
        const QString type = QString::fromLatin1(child->metaObject()->className());
        if (type.startsWith(QLatin1String("PlaceholderPage")) ||
            type.startsWith(QLatin1String("RouteErrorPage"))) {
            found.append(type + QLatin1Char(' ') + child->property("routeName").toString() +
                         child->property("location").toString());
        }
        collectStandIns(child, found);
    }
}

QStringList standIns(ViewHarness& harness) {
    QStringList found;
    if (harness.window()) collectStandIns(harness.window()->contentItem(), found);
    return found;
}

QString describe(const QList<ServerRequest>& requests) {
    QStringList lines;
    for (const ServerRequest& request : requests)
        lines.append(QStringLiteral("  %1 %2 -> %3%4")
                         .arg(request.method, request.path)
                         .arg(request.status)
                         .arg(request.credential ? QStringLiteral(" (credential)") : QString()));
    return lines.join(QLatin1Char('\n'));
}

// The first visible item of that name drawn inside `root` (not only its object children: views
// of loaders and repeaters hang from the visual tree alone).
QQuickItem* shownItem(QQuickItem* root, const QString& name) {
    for (QQuickItem* child : root->childItems()) {
        if (!child->isVisible()) continue;
        if (child->objectName() == name) return child;
        if (QQuickItem* found = shownItem(child, name)) return found;
    }
    return nullptr;
}

QQuickItem* item(ViewHarness& harness, const QString& name) {
    return qobject_cast<QQuickItem*>(harness.find(name));
}

// Waits until the item is on screen, then clicks it.
void clickWhenShown(ViewHarness& harness, const QString& name) {
    QTRY_VERIFY2_WITH_TIMEOUT(visible(harness, name), qPrintable(name), kStepWait);
    harness.click(item(harness, name));
}

bool isWide(QSize size) {
    return size.width() > 1024;
}

// Counts the program's own requests whose log title starts with `start` while it runs.
class RequestCounter : public QObject {
public:
    RequestCounter(AppLogger& logger, QString start) : m_start(std::move(start)) {
        connect(&logger, &AppLogger::recorded, this, [this](const AppLogger::Record& record) {
            if (record.kind == AppLogger::Kind::request && record.title.startsWith(m_start))
                ++m_count;
        });
    }
    int count() const { return m_count; }

private:
    QString m_start;
    int m_count = 0;
};
}  // namespace

class JourneysTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        ViewHarness::prepareProcess();
        QVERIFY(m_tls.isValid());
        const TestCertificate certificate = TestCertificate::inFolder(m_tls.path());
        // The program trusts the server's certificate as a user who installed it would.
        QFile file(certificate.certificateFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        const auto trusted = QSslCertificate::fromData(file.readAll(), QSsl::Pem);
        QCOMPARE(trusted.size(), 1);
        configuration.addCaCertificates(trusted);
        QSslConfiguration::setDefaultConfiguration(configuration);
    }

    void init() { ViewHarness::failOnWarnings(); }

    // Sign-in on a wide window; a live message; an outage; a rejected credential.
    void signInLiveOutageAndRejection() {
        ServerProcess server(m_tls.path());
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

        // An outage of 30 s: the program retries within its back-off.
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
        const qsizetype back = server.waitForLine(QStringLiteral("ready "), beforeOutage, 90000);
        QVERIFY2(back >= 0, "the fake server did not come back");
        const int during = registrations.count() - registrationsAtDown;
        qInfo() << "during the 30 s outage the program tried" << during << "queue registrations and"
                << requests.count() - requestsAtDown << "requests in all";
        QVERIFY2(during >= 1, "no reconnection was tried during the outage");
        QVERIFY2(during <= 20, "more registrations than the back-off allows");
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
        ServerProcess server(m_tls.path());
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
        ServerProcess first(m_tls.path());
        ServerProcess second(m_tls.path());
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
        ServerProcess server(m_tls.path());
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
        ServerProcess server(m_tls.path());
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
        ServerProcess server(m_tls.path());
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
        ServerProcess server(m_tls.path());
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

    // An expired queue is replaced by one registration, and live messages go on.
    void expiredQueueCostsOneRegistration() {
        ServerProcess server(m_tls.path());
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
        ServerProcess server(m_tls.path());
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

        // A spoiler hides its picture until tapped.
        QQuickItem* spoiler = waitFor(7, QStringLiteral("spoilerTapArea"));
        QVERIFY(spoiler);
        QVERIFY(!inMessage(7, QStringLiteral("authorizedImagePicture")));
        harness.click(spoiler);
        QVERIFY(waitFor(7, QStringLiteral("authorizedImagePicture")));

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
        ServerProcess server(m_tls.path());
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
        ServerProcess server(m_tls.path());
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

    // Selects an organization as a user does: its icon in the top bar on wide windows, its row in
    // the drawer on narrow ones.
    static void selectOrganization(ViewHarness& harness, bool wide, qint64 id, int row) {
        if (wide) return clickWhenShown(harness, QStringLiteral("organization_%1").arg(id));
        const QString name = QStringLiteral("organizationRow%1").arg(row);
        if (!visible(harness, name)) clickWhenShown(harness, QStringLiteral("appBarLeading"));
        clickWhenShown(harness, name);
        QTRY_VERIFY_WITH_TIMEOUT(!visible(harness, name), kStepWait);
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

    // The topic "ideas" of "releases", opened from the chat list with its messages shown; null
    // after a failure.
    QQuickItem* openIdeasTopic(ViewHarness& harness) {
        showChatRow(harness, ChatListFixture::channelChatId(2));
        if (QTest::currentTestFailed()) return nullptr;
        harness.click(QStringLiteral("chatItem_") +
                      QString::number(ChatListFixture::channelChatId(2)));
        // The topics slide open under the row: tapped once the box has grown to them.
        [&] {
            QTRY_VERIFY_WITH_TIMEOUT(visible(harness, QStringLiteral("topicItem_ideas")),
                                     kStepWait);
        }();
        if (QTest::currentTestFailed()) return nullptr;
        QQuickItem* topics = item(harness, QStringLiteral("topicsUnderChat"));
        (void)QTest::qWaitFor(
            [&] { return topics->parentItem()->parentItem()->height() == topics->height(); },
            kStepWait);
        harness.click(QStringLiteral("topicItem_ideas"));
        if (!QTest::qWaitFor([&] { return visible(harness, QStringLiteral("messagesListView")); },
                             kStepWait)) {
            qWarning("the conversation did not open");
            return nullptr;
        }
        QQuickItem* list = item(harness, QStringLiteral("messagesListView"));
        // The channel's messages come first, then the topic's in their place.
        auto* messages = list->property("model").value<QAbstractItemModel*>();
        const int subject = messages->roleNames().key("subject", -1);
        const auto topicShown = [&] {
            if (messages->rowCount() < rich_messages::bodies().size() + 1) return false;
            for (int row = 0; row < messages->rowCount(); ++row)
                if (messages->index(row, 0).data(subject).toString() != QLatin1String("ideas"))
                    return false;
            return true;
        };
        if (!QTest::qWaitFor(topicShown, kStepWait)) {
            qWarning("the topic's messages did not come");
            return nullptr;
        }
        return list;
    }

    // Brings the chat's row of the chat list into view.
    void showChatRow(ViewHarness& harness, qint64 chatId) {
        QQuickItem* list = item(harness, QStringLiteral("chatList"));
        QVERIFY(list);
        auto* model = list->property("model").value<QAbstractItemModel*>();
        QVERIFY(model);
        const int role = model->roleNames().key("chatId", -1);
        QVERIFY(role >= 0);
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->index(row, 0).data(role).toLongLong() != chatId) continue;
            QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, row),
                                      Q_ARG(int, 0 /* ListView.Beginning */));
            QTRY_VERIFY_WITH_TIMEOUT(
                visible(harness, QStringLiteral("chatItem_") + QString::number(chatId)), kStepWait);
            return;
        }
        QFAIL("the chat is not in the list");
    }

    void startSignedIn(ViewHarness& harness, const QString& url, QSize size = kWide) {
        const OrganizationEntity organization =
            harness.addOrganizationAt(QString::fromLatin1(DemoOrganization::name), url,
                                      QStringLiteral("/static/images/realm-icon.png"));
        harness.storeCredentials(organization, QString::fromLatin1(DemoOrganization::email),
                                 QString::fromLatin1(DemoOrganization::apiKey));
        harness.startServices();
        QVERIFY(harness.openWindow(size));
        QTRY_VERIFY_WITH_TIMEOUT(chatRows(harness) >= 10, kLongWait);
        QVERIFY2(standIns(harness).isEmpty(), qPrintable(standIns(harness).join(", ")));
    }

    // From the address screen to a submitted sign-in form.
    void signIn(ViewHarness& harness, const QString& url) {
        QTRY_VERIFY_WITH_TIMEOUT(visible(harness, QStringLiteral("organizationLinkField")),
                                 kStepWait);
        harness.type(harness.find(QStringLiteral("organizationLinkField")), url);
        QObject* add = harness.find(QStringLiteral("addOrganizationButton"));
        QTRY_VERIFY_WITH_TIMEOUT(add->property("enabled").toBool(), kStepWait);
        harness.click(add);
        enterCredentials(harness);
    }

    void enterCredentials(ViewHarness& harness) {
        QTRY_VERIFY_WITH_TIMEOUT(visible(harness, QStringLiteral("emailField")), kLongWait);
        QVERIFY2(standIns(harness).isEmpty(), qPrintable(standIns(harness).join(", ")));
        retype(harness, QStringLiteral("emailField"), QString::fromLatin1(DemoOrganization::email));
        retype(harness, QStringLiteral("passwordField"),
               QString::fromLatin1(DemoOrganization::password));
        QObject* login = harness.find(QStringLiteral("loginButton"));
        QTRY_VERIFY_WITH_TIMEOUT(login->property("enabled").toBool(), kStepWait);
        harness.click(login);
    }

    QTemporaryDir m_tls;
};

CORVALUND_TEST(JourneysTest)

#include "journeys_test.moc"
