// Journeys: the whole program window, with the real registry, start-up services and clock,
// against the standalone fake chat server in a process of its own, driven by clicks and keys.

#include <QDBusConnection>
#include <QFile>
#include <QProcess>
#include <QQuickItem>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "core/utils/app_logger.h"
#include "demo_organization.h"
#include "fake_notification_service.h"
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
};

// The standalone fake chat server, started for one journey and ended with it.
class ServerProcess {
public:
    explicit ServerProcess(const QString& tlsFolder) {
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] { readLines(); });
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(CORVALUND_FAKE_SERVER),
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
        (void)QTest::qWaitFor([this] { return !m_url.isEmpty() || m_process.state() == QProcess::NotRunning; },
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
            if (parts.size() == 4 && parts[0] == QLatin1String("request"))
                out.append({parts[1], parts[2], parts[3].toInt()});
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
        lines.append(QStringLiteral("  %1 %2 -> %3").arg(request.method, request.path).arg(request.status));
    return lines.join(QLatin1Char('\n'));
}

// Counts the program's own requests whose log title starts with `start` while it runs.
class RequestCounter : public QObject {
public:
    RequestCounter(AppLogger& logger, QString start) : m_start(std::move(start)) {
        connect(&logger, &AppLogger::recorded, this, [this](const AppLogger::Record& record) {
            if (record.kind == AppLogger::Kind::request && record.title.startsWith(m_start)) ++m_count;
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
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("journey-ns")), 1);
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
        RequestCounter registrations(logger, QStringLiteral("POST ") + url + QStringLiteral("/api/v1/register"));
        RequestCounter requests(logger, QStringLiteral(""));
        server.send(QStringLiteral("outage 30"));
        QVERIFY(server.waitForLine(QStringLiteral("down"), beforeOutage, kStepWait) >= 0);
        const int registrationsAtDown = registrations.count();
        const int requestsAtDown = requests.count();
        const qsizetype back = server.waitForLine(QStringLiteral("ready "), beforeOutage, 90000);
        QVERIFY2(back >= 0, "the fake server did not come back");
        const int during = registrations.count() - registrationsAtDown;
        qInfo() << "during the 30 s outage the program tried" << during << "queue registrations and"
                << requests.count() - requestsAtDown << "requests in all";
        QVERIFY2(during >= 1, "no reconnection was tried during the outage");
        QVERIFY2(during <= 20, "more registrations than the back-off allows");
        // Back: a new queue, and live messages arrive again.
        QTRY_VERIFY_WITH_TIMEOUT(server.count("POST", "/api/v1/register", back) > 0, kLongWait);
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
                QTRY_VERIFY_WITH_TIMEOUT(server.count("GET", "/api/v1/events", start) > 0, kLongWait);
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
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("journey-ns")), 1);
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
        qInfo().noquote() << "requests after the expiry:\n" << describe(server.requestsSince(expired));
    }

private:
    void startSignedIn(ViewHarness& harness, const QString& url) {
        const OrganizationEntity organization = harness.addOrganizationAt(
            QString::fromLatin1(DemoOrganization::name), url,
            QStringLiteral("/static/images/realm-icon.png"));
        harness.storeCredentials(organization, QString::fromLatin1(DemoOrganization::email),
                                 QString::fromLatin1(DemoOrganization::apiKey));
        harness.startServices();
        QVERIFY(harness.openWindow(kWide));
        QTRY_VERIFY_WITH_TIMEOUT(chatRows(harness) >= 10, kLongWait);
        QVERIFY2(standIns(harness).isEmpty(), qPrintable(standIns(harness).join(", ")));
    }

    // From the address screen to a submitted sign-in form.
    void signIn(ViewHarness& harness, const QString& url) {
        QTRY_VERIFY_WITH_TIMEOUT(visible(harness, QStringLiteral("organizationLinkField")), kStepWait);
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
