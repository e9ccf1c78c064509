// A chat server for trying the program without one of one's own: one demo organization on
// loopback, with commands on standard input to push live messages and to play an outage, an
// expired event queue, a rejected credential, refused sends, a late drafts list, names that
// hold markup, a run of unread messages and a burst of live events.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTimer>

#include <cstdio>
#include <iostream>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "chat_list_fixture.h"
#include "demo_organization.h"
#include "fake_chat_server.h"
#include "test_certificate.h"

namespace {
std::mutex outputMutex;

void say(const QString& line) {
    std::lock_guard lock(outputMutex);
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Writes to messages and drafts, and pages of messages, whose fields the journeys check.
bool showsForm(const RecordedRequest& request) {
    if (request.method == QLatin1String("GET"))
        return request.path == QLatin1String("/api/v1/messages");
    return request.path.startsWith(QLatin1String("/api/v1/messages")) ||
           request.path.startsWith(QLatin1String("/api/v1/drafts"));
}

// The decoded fields of the query and the form body, as one compact JSON object.
QString formFields(const RecordedRequest& request) {
    QJsonObject fields;
    for (const auto& [key, value] : request.query) fields.insert(key, value);
    if (request.header("content-type").contains("application/x-www-form-urlencoded"))
        for (const auto& [key, value] : request.form()) fields.insert(key, value);
    return QString::fromUtf8(QJsonDocument(fields).toJson(QJsonDocument::Compact));
}

struct Settings {
    quint16 port = 9443;
    bool http = false;
    QString tlsFolder;
    int heartbeatSeconds = 20;
    bool quiet = false;
};

// The server and its organization, which an outage takes down and brings back on the same port.
class DemoServer {
public:
    explicit DemoServer(Settings settings) : m_settings(std::move(settings)) {
        if (!m_settings.http) m_certificate = TestCertificate::inFolder(m_settings.tlsFolder);
        m_burstWatch.setInterval(5);
        m_burstWatch.callOnTimeout([this] { watchForBurst(); });
    }

    void start() {
        FakeChatServer::Options options;
        options.port = m_port ? m_port : m_settings.port;
        if (!m_settings.http) {
            options.certificateFile = m_certificate.certificateFile;
            options.privateKeyFile = m_certificate.privateKeyFile;
        }
        m_server = std::make_unique<FakeChatServer>(options);
        m_port = m_server->port();
        if (!m_settings.quiet) {
            m_server->onAnswered([](const RecordedRequest& request, int status) {
                // Whether it carried a credential, never the credential itself.
                const QByteArray cookies = request.header("cookie");
                const bool credential =
                    request.hasHeader("authorization") || request.hasHeader("x-csrftoken") ||
                    cookies.contains("sessionid=") || cookies.contains("csrftoken=");
                QString lines = QStringLiteral("request %1 %2 %3%4")
                                    .arg(request.method, request.path)
                                    .arg(status)
                                    .arg(credential ? QStringLiteral(" credential") : QString());
                // On the next line, in one write: nothing comes between the two.
                if (showsForm(request))
                    lines += QStringLiteral("\nform %1 %2 %3")
                                 .arg(request.method, request.path, formFields(request));
                say(lines);
                if (request.method == QLatin1String("POST") &&
                    request.path == QLatin1String("/api/v1/users/me/status") && status == 200)
                    say(QStringLiteral("status set ") +
                        request.formValue(QStringLiteral("status_text")));
            });
        }
        DemoOrganization::Options organization;
        organization.heartbeat = std::chrono::seconds(m_settings.heartbeatSeconds);
        organization.queuePrefix = QStringLiteral("queue-%1-").arg(++m_generation);
        QFile video(QStringLiteral(CORVALUND_DEMO_VIDEO));
        if (video.open(QIODevice::ReadOnly)) organization.video = video.readAll();
        m_organization = std::make_unique<DemoOrganization>(*m_server, organization);
        for (int n = 0; n < m_rejections; ++n) m_organization->rejectCredential();
        m_organization->holdDrafts(m_holdDrafts);
        if (m_markupNames) m_organization->addMarkupNames();
        say(QStringLiteral("ready ") + m_server->baseUrl());
    }

    // Stops listening; the event queues go with it.
    void stop() {
        if (!m_server) return;
        m_registrationsBefore += m_organization->registrationCount();
        m_organization.reset();
        m_server.reset();
        say(QStringLiteral("down"));
    }

    bool running() const { return m_server != nullptr; }
    const QString& certificateFile() const { return m_certificate.certificateFile; }

    void command(const QString& line) {
        const QString verb = line.section(QLatin1Char(' '), 0, 0);
        const QString rest = line.section(QLatin1Char(' '), 1).trimmed();
        if (verb == QLatin1String("message")) {
            if (!running()) return say(QStringLiteral("error the server is down"));
            const int queues =
                m_organization->postMessage(rest.isEmpty() ? QStringLiteral("Hello!") : rest);
            say(QStringLiteral("message sent to %1 queues").arg(queues));
        } else if (verb == QLatin1String("message-html")) {
            if (!running()) return say(QStringLiteral("error the server is down"));
            if (rest.isEmpty()) return say(QStringLiteral("error message-html needs its HTML"));
            const int queues = m_organization->postRenderedMessage(rest);
            say(QStringLiteral("message sent to %1 queues").arg(queues));
        } else if (verb == QLatin1String("outage")) {
            outage(rest);
        } else if (verb == QLatin1String("expire")) {
            if (!running()) return say(QStringLiteral("error the server is down"));
            say(QStringLiteral("expired %1 queues").arg(m_organization->expireQueues()));
        } else if (verb == QLatin1String("reject")) {
            ++m_rejections;
            if (running()) m_organization->rejectCredential();
            say(QStringLiteral("rejecting the credential"));
        } else if (verb == QLatin1String("refuse-sends")) {
            bool number = false;
            const int count = rest.toInt(&number);
            if (!number || count < 0) return say(QStringLiteral("error refuse-sends takes N"));
            if (!running()) return say(QStringLiteral("error the server is down"));
            m_organization->refuseSends(count);
            say(QStringLiteral("refusing %1 sends").arg(count));
        } else if (verb == QLatin1String("hold-drafts") ||
                   verb == QLatin1String("release-drafts")) {
            m_holdDrafts = verb == QLatin1String("hold-drafts");
            if (running()) m_organization->holdDrafts(m_holdDrafts);
            say(m_holdDrafts ? QStringLiteral("holding drafts")
                             : QStringLiteral("drafts released"));
        } else if (verb == QLatin1String("clear-drafts")) {
            if (!running()) return say(QStringLiteral("error the server is down"));
            say(QStringLiteral("cleared %1 drafts").arg(m_organization->clearDrafts()));
        } else if (verb == QLatin1String("unread")) {
            bool number = false;
            const int count = rest.toInt(&number);
            if (!number || count < 1) return say(QStringLiteral("error unread takes N"));
            if (!running()) return say(QStringLiteral("error the server is down"));
            const qint64 first = m_organization->postUnreadDirectMessages(count);
            say(QStringLiteral("unread %1 in chat %2 from %3 to %4")
                    .arg(count)
                    .arg(ChatListFixture::directChatId(DemoOrganization::unreadChat))
                    .arg(first)
                    .arg(first + count - 1));
        } else if (verb == QLatin1String("burst")) {
            if (!running()) return say(QStringLiteral("error the server is down"));
            say(QStringLiteral("burst of %1 events").arg(m_organization->pushLiveEvents()));
        } else if (verb == QLatin1String("burst-on-register")) {
            bool number = false;
            const int delay = rest.isEmpty() ? 500 : rest.toInt(&number);
            if (!rest.isEmpty() && (!number || delay < 0))
                return say(QStringLiteral("error burst-on-register takes MS"));
            m_burstDelayMs = delay;
            m_burstAfter = registrations();
            m_burstWatch.start();
            say(QStringLiteral("burst armed"));
        } else if (verb == QLatin1String("markup-names")) {
            m_markupNames = true;
            if (running()) m_organization->addMarkupNames();
            say(QStringLiteral("markup names added"));
        } else if (verb == QLatin1String("registrations")) {
            say(QStringLiteral("registrations %1").arg(registrations()));
        } else if (verb == QLatin1String("quit")) {
            QCoreApplication::quit();
        } else if (!verb.isEmpty()) {
            say(QStringLiteral("error unknown command: ") + verb);
        }
    }

private:
    // Once a queue registers after the burst was armed, the burst follows it by the delay.
    void watchForBurst() {
        if (!running() || registrations() <= m_burstAfter) return;
        m_burstWatch.stop();
        QTimer::singleShot(m_burstDelayMs, qApp, [this] {
            if (running())
                say(QStringLiteral("burst of %1 events").arg(m_organization->pushLiveEvents()));
        });
    }

    int registrations() const {
        return m_registrationsBefore + (m_organization ? m_organization->registrationCount() : 0);
    }

    void outage(const QString& how) {
        bool seconds = false;
        const int length = how.toInt(&seconds);
        if (how == QLatin1String("off")) {
            m_outageEnd.stop();
            if (!running()) start();
        } else if (how == QLatin1String("on") || (seconds && length > 0)) {
            stop();
            if (seconds) {
                m_outageEnd.setSingleShot(true);
                m_outageEnd.callOnTimeout([this] {
                    if (!running()) start();
                });
                m_outageEnd.start(std::chrono::seconds(length));
            }
        } else {
            say(QStringLiteral("error outage takes SECONDS, on or off"));
        }
    }

    Settings m_settings;
    TestCertificate m_certificate;
    std::unique_ptr<FakeChatServer> m_server;
    std::unique_ptr<DemoOrganization> m_organization;
    QTimer m_outageEnd;
    QTimer m_burstWatch;
    int m_burstAfter = 0;
    int m_burstDelayMs = 500;
    quint16 m_port = 0;
    int m_generation = 0;
    int m_registrationsBefore = 0;
    int m_rejections = 0;
    bool m_holdDrafts = false;
    bool m_markupNames = false;
};

// Lines of standard input, handed to the event loop; its end quits.
void readCommands(DemoServer& server) {
    std::thread([&server] {
        std::string line;
        while (std::getline(std::cin, line)) {
            const QString text = QString::fromStdString(line).trimmed();
            QMetaObject::invokeMethod(
                qApp, [&server, text] { server.command(text); }, Qt::QueuedConnection);
        }
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    }).detach();
}
}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("corvalund-fake-server"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "A chat server with one demo organization, for trying Corvalund.\n"
        "Sign in as mira@corvalund.test with the password corvalund.\n"
        "Commands on standard input: message TEXT, message-html HTML (sent as the server's\n"
        "rendering, unchecked), outage SECONDS|on|off, expire, reject,\n"
        "refuse-sends N (the next N messages sent are refused), hold-drafts and\n"
        "release-drafts (the drafts list is answered only on release), clear-drafts,\n"
        "markup-names (a colleague and a topic whose names hold a picture tag of this server),\n"
        "unread N (a colleague writes N unread messages to the user directly), burst (one live\n"
        "event of each kind to every queue), burst-on-register [MS] (the burst MS, default 500,\n"
        "after the next queue registers),\n"
        "registrations, quit.\n"
        "Each request answered is printed as: request METHOD PATH STATUS [credential]; a write\n"
        "to /api/v1/messages... or /api/v1/drafts..., and a page of GET /api/v1/messages, is\n"
        "followed by\n"
        "form METHOD PATH {its query and form fields as compact JSON}."));
    parser.addHelpOption();
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("The port on 127.0.0.1 (default 9443; 0: any)."),
                                  QStringLiteral("N"), QStringLiteral("9443"));
    const QCommandLineOption http(QStringLiteral("http"), QStringLiteral("Plain HTTP, no TLS."));
    const QCommandLineOption tlsFolder(
        QStringLiteral("tls-folder"),
        QStringLiteral("Where the certificate and its key are made once and kept."),
        QStringLiteral("DIR"),
        QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation));
    const QCommandLineOption heartbeat(
        QStringLiteral("heartbeat"),
        QStringLiteral("Seconds of quiet before a waiting poll gets a heartbeat (default 20)."),
        QStringLiteral("S"), QStringLiteral("20"));
    const QCommandLineOption quiet(QStringLiteral("quiet"),
                                   QStringLiteral("Do not print each request."));
    parser.addOptions({port, http, tlsFolder, heartbeat, quiet});
    parser.process(app);

    Settings settings;
    bool ok = false;
    const uint portValue = parser.value(port).toUInt(&ok);
    if (!ok || portValue > 65535) parser.showHelp(2);
    settings.port = static_cast<quint16>(portValue);
    const int heartbeatValue = parser.value(heartbeat).toInt(&ok);
    if (!ok || heartbeatValue < 1) parser.showHelp(2);
    settings.heartbeatSeconds = heartbeatValue;
    settings.http = parser.isSet(http);
    settings.tlsFolder = parser.value(tlsFolder);
    settings.quiet = parser.isSet(quiet);

    try {
        DemoServer server(settings);
        if (!settings.http) say(QStringLiteral("certificate ") + server.certificateFile());
        server.start();
        readCommands(server);
        const int code = QCoreApplication::exec();
        server.stop();
        return code;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "corvalund_fake_server: %s\n", error.what());
        return 1;
    }
}
