// A chat server for trying the program without one of one's own: one demo organization on
// loopback, with commands on standard input to push live messages and to play an outage, an
// expired event queue, a rejected credential, refused sends, a late drafts list, a channel
// record held or refused, names that hold markup, a server of an older feature level, an
// icon that does not load, a run of unread messages and a burst of live events.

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
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "chat_list_fixture.h"
#include "demo_organization.h"
#include "fake_chat_server.h"
#include "fake_event_queues.h"
#include "test_certificate.h"

namespace {
// Shared by every call of say, so that lines from different threads cannot mix.
std::mutex outputMutex;

// The lock covers the text, its newline and the flush, so a text of several lines passed in one
// call stays together. The flush matters when the output is a pipe: it would be buffered
// otherwise, and a program waiting for "ready" would not see it in time.
void say(const QString& line) {
    std::lock_guard lock(outputMutex);
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Writes to messages and drafts, and pages of messages, whose fields the journeys check.
bool showsForm(const RecordedRequest& request) {
    // Reads count only for the exact path, writes for anything that starts with it: POST
    // /api/v1/messages/flags is shown, GET /api/v1/messages/5 is not, and neither is a GET of the
    // drafts.
    if (request.method == QLatin1String("GET"))
        return request.path == QLatin1String("/api/v1/messages");
    return request.path.startsWith(QLatin1String("/api/v1/messages")) ||
           request.path.startsWith(QLatin1String("/api/v1/drafts"));
}

// The decoded fields of the query and the form body, as one compact JSON object.
QString formFields(const RecordedRequest& request) {
    // The form goes in after the query and insert replaces, so a key found in both keeps its form
    // value, and a repeated key keeps its last one.
    QJsonObject fields;
    for (const auto& [key, value] : request.query) fields.insert(key, value);
    // Tested with contains because the header may carry a charset after the type. Bodies of other
    // types, such as JSON or an upload, add no fields.
    if (request.header("content-type").contains("application/x-www-form-urlencoded"))
        for (const auto& [key, value] : request.form()) fields.insert(key, value);
    return QString::fromUtf8(QJsonDocument(fields).toJson(QJsonDocument::Compact));
}

// main overwrites every field from the command line, so for the program the defaults of the
// options decide, not the ones here. The folder is used only with TLS.
struct Settings {
    quint16 port = 9443;
    bool http = false;
    QString tlsFolder;
    int heartbeatSeconds = 20;
    bool quiet = false;
    DemoOrganization::Level level = DemoOrganization::Level::newest;
};

// Serves both the option and the level command. Names must match exactly; any other text, an empty
// one included, gives no level and is left to the caller to report.
std::optional<DemoOrganization::Level> levelNamed(const QString& name) {
    if (name == QLatin1String("newest")) return DemoOrganization::Level::newest;
    if (name == QLatin1String("description")) return DemoOrganization::Level::description;
    return std::nullopt;
}

// The server, which an outage takes down and brings back on the same port, and its organization,
// which lives through it.
class DemoServer {
public:
    // The certificate is obtained here and not in start, so that main can print its path before
    // the server listens. With plain HTTP it stays empty. The timers are only set up: neither runs
    // until a command starts it.
    explicit DemoServer(Settings settings) : m_settings(std::move(settings)) {
        if (!m_settings.http) m_certificate = TestCertificate::inFolder(m_settings.tlsFolder);
        m_outageEnd.setSingleShot(true);
        m_outageEnd.callOnTimeout([this] { resume(); });
        // While a burst is armed, the number of registrations is looked at every 5 ms.
        m_burstWatch.setInterval(5);
        m_burstWatch.callOnTimeout([this] { watchForBurst(); });
    }

    // Called once, before any command is handled. The organization is built on the server, so the
    // server comes first. An outage does not come back here: stop and resume work on the same two
    // objects, which is how messages outlive it.
    void start() {
        FakeChatServer::Options options;
        options.port = m_settings.port;
        if (!m_settings.http) {
            options.certificateFile = m_certificate.certificateFile;
            options.privateKeyFile = m_certificate.privateKeyFile;
        }
        m_server = std::make_unique<FakeChatServer>(options);
        // The quiet setting drops the "status set" line too, since it is printed by the same
        // callback.
        if (!m_settings.quiet) {
            m_server->onAnswered([](const RecordedRequest& request, int status) {
                // Whether it carried a credential, never the credential itself.
                const QByteArray cookies = request.header("cookie");
                // A token header, a CSRF header or one of two cookies counts. Just the yes or no
                // goes into the output.
                const bool credential =
                    request.hasHeader("authorization") || request.hasHeader("x-csrftoken") ||
                    cookies.contains("sessionid=") || cookies.contains("csrftoken=");
                // The last marker brings its own space, so a line without a credential has none at
                // its end. Example: request POST /api/v1/messages 200 credential.
                QString lines = QStringLiteral("request %1 %2 %3%4")
                                    .arg(request.method, request.path)
                                    .arg(status)
                                    .arg(credential ? QStringLiteral(" credential") : QString());
                // On the next line, in one write: nothing comes between the two.
                if (showsForm(request))
                    lines += QStringLiteral("\nform %1 %2 %3")
                                 .arg(request.method, request.path, formFields(request));
                say(lines);
                // Only an accepted change is announced; a refused one shows just its request line
                // with the status.
                if (request.method == QLatin1String("POST") &&
                    request.path == QLatin1String("/api/v1/users/me/status") && status == 200)
                    say(QStringLiteral("status set ") +
                        request.formValue(QStringLiteral("status_text")));
            });
        }
        DemoOrganization::Options organization;
        organization.heartbeat = std::chrono::seconds(m_settings.heartbeatSeconds);
        // The path is fixed at build time. If the file cannot be opened, the video option keeps
        // its default and the server starts all the same.
        QFile video(QStringLiteral(CORVALUND_DEMO_VIDEO));
        if (video.open(QIODevice::ReadOnly)) organization.video = video.readAll();
        m_organization = std::make_unique<DemoOrganization>(*m_server, organization);
        m_organization->answerAs(m_settings.level);
        // Printed last, when the organization is in place and answers at the chosen level.
        say(QStringLiteral("ready ") + m_server->baseUrl());
    }

    // Stops listening; the event queues go with it, the organization and its messages stay.
    void stop() {
        // Makes a second call harmless: "outage on" while down prints no second "down", and main
        // can call this whatever the state.
        if (!running()) return;
        m_server->stopListening();
        say(QStringLiteral("down"));
    }

    // Listens again on the same port.
    void resume() {
        // Both the outage timer and "outage off" end up here; whichever comes second does nothing
        // and prints no second "ready".
        if (running()) return;
        m_server->listenAgain();
        say(QStringLiteral("ready ") + m_server->baseUrl());
    }

    // Also false before start, when there is no server object yet.
    bool running() const { return m_server && m_server->listening(); }
    const QString& certificateFile() const { return m_certificate.certificateFile; }

    // Runs one command line. The verb is the text up to the first space and the rest is its
    // argument: "message-direct 2 Hi there" gives chat 2 and the text "Hi there". A bad argument
    // prints a line starting with "error" and changes nothing. Commands use the organization
    // without a check, so start must have run.
    void command(const QString& line) {
        const QString verb = line.section(QLatin1Char(' '), 0, 0);
        const QString rest = line.section(QLatin1Char(' '), 1).trimmed();
        // Messages reach the server while it is down too (sent there by another of its
        // front ends): they go to no queue, and its history holds them once it is back.
        if (verb == QLatin1String("message")) {
            const int queues =
                m_organization->postMessage(rest.isEmpty() ? QStringLiteral("Hello!") : rest);
            say(QStringLiteral("message sent to %1 queues").arg(queues));
        } else if (verb == QLatin1String("message-html")) {
            // Returning the result of a void call is allowed and leaves the method at once.
            if (rest.isEmpty()) return say(QStringLiteral("error message-html needs its HTML"));
            const int queues = m_organization->postRenderedMessage(rest);
            say(QStringLiteral("message sent to %1 queues").arg(queues));
        } else if (verb == QLatin1String("message-direct")) {
            bool number = false;
            // toInt gives 0 for text it cannot read, and 0 is a valid chat, so only the flag tells
            // the two apart.
            const int chat = line.section(QLatin1Char(' '), 1, 1).toInt(&number);
            const QString text = line.section(QLatin1Char(' '), 2).trimmed();
            if (!number || chat < 0 || text.isEmpty())
                return say(QStringLiteral("error message-direct takes N TEXT"));
            const int queues = m_organization->postDirectMessage(chat, text);
            say(QStringLiteral("message sent to %1 queues").arg(queues));
        } else if (verb == QLatin1String("outage")) {
            outage(rest);
        } else if (verb == QLatin1String("expire")) {
            say(QStringLiteral("expired %1 queues").arg(m_organization->expireQueues()));
        } else if (verb == QLatin1String("reject")) {
            m_organization->rejectCredential();
            say(QStringLiteral("rejecting the credential"));
        } else if (verb == QLatin1String("refuse-sends")) {
            bool number = false;
            const int count = rest.toInt(&number);
            // Zero is accepted here, while unread below needs at least one.
            if (!number || count < 0) return say(QStringLiteral("error refuse-sends takes N"));
            m_organization->refuseSends(count);
            say(QStringLiteral("refusing %1 sends").arg(count));
        } else if (verb == QLatin1String("hold-drafts") ||
                   verb == QLatin1String("release-drafts")) {
            const bool hold = verb == QLatin1String("hold-drafts");
            m_organization->holdDrafts(hold);
            say(hold ? QStringLiteral("holding drafts") : QStringLiteral("drafts released"));
        } else if (verb == QLatin1String("hold-channels") ||
                   verb == QLatin1String("refuse-channels") ||
                   verb == QLatin1String("release-channels")) {
            using Answers = DemoOrganization::ChannelAnswers;
            // Three commands choose one value of a single setting, so holding and refusing cannot
            // both be in force; the latest command decides.
            const Answers answers = verb == QLatin1String("hold-channels")     ? Answers::held
                                    : verb == QLatin1String("refuse-channels") ? Answers::refused
                                                                               : Answers::normal;
            m_organization->setChannelAnswers(answers);
            say(answers == Answers::held      ? QStringLiteral("holding channels")
                : answers == Answers::refused ? QStringLiteral("refusing channels")
                                              : QStringLiteral("channels released"));
        } else if (verb == QLatin1String("hold-polls") || verb == QLatin1String("release-polls")) {
            const bool hold = verb == QLatin1String("hold-polls");
            m_organization->queues().holdPolls(hold);
            say(hold ? QStringLiteral("holding polls") : QStringLiteral("polls released"));
        } else if (verb == QLatin1String("clear-drafts")) {
            say(QStringLiteral("cleared %1 drafts").arg(m_organization->clearDrafts()));
        } else if (verb == QLatin1String("unread")) {
            bool number = false;
            const int count = rest.toInt(&number);
            if (!number || count < 1) return say(QStringLiteral("error unread takes N"));
            // Returns the id of the first message. The last is worked out from it, taking the ids
            // as consecutive: 3 messages from 501 give "from 501 to 503".
            const qint64 first = m_organization->postUnreadDirectMessages(count);
            say(QStringLiteral("unread %1 in chat %2 from %3 to %4")
                    .arg(count)
                    .arg(ChatListFixture::directChatId(DemoOrganization::unreadChat))
                    .arg(first)
                    .arg(first + count - 1));
        } else if (verb == QLatin1String("burst")) {
            // Live events go only to queues, and an outage loses those, so a burst while down
            // would reach nobody. Messages are different: the history keeps them.
            if (!running()) return say(QStringLiteral("error the server is down"));
            say(QStringLiteral("burst of %1 events").arg(m_organization->pushLiveEvents()));
        } else if (verb == QLatin1String("burst-on-register")) {
            bool number = false;
            // Without an argument nothing is parsed and the flag stays false, so the check below
            // must skip that case. An explicit 0 is allowed.
            const int delay = rest.isEmpty() ? 500 : rest.toInt(&number);
            if (!rest.isEmpty() && (!number || delay < 0))
                return say(QStringLiteral("error burst-on-register takes MS"));
            // The count is taken before the watch starts, so only later registrations set the
            // burst off. Arming again replaces the delay and the count and restarts the timer, so
            // one burst is waited for, not two.
            m_burstDelayMs = delay;
            m_burstAfter = registrations();
            m_burstWatch.start();
            say(QStringLiteral("burst armed"));
        } else if (verb == QLatin1String("markup-names")) {
            m_organization->addMarkupNames();
            say(QStringLiteral("markup names added"));
        } else if (verb == QLatin1String("level")) {
            // Changes the level of the running organization; the level option sets only the one it
            // starts with.
            const std::optional<DemoOrganization::Level> level = levelNamed(rest);
            if (!level) return say(QStringLiteral("error level takes description or newest"));
            m_organization->answerAs(*level);
            say(QStringLiteral("level ") + rest);
        } else if (verb == QLatin1String("refuse-icon") || verb == QLatin1String("serve-icon")) {
            const bool refuse = verb == QLatin1String("refuse-icon");
            m_organization->refuseIcon(refuse);
            say(refuse ? QStringLiteral("refusing the icon") : QStringLiteral("serving the icon"));
        } else if (verb == QLatin1String("registrations")) {
            say(QStringLiteral("registrations %1").arg(registrations()));
        } else if (verb == QLatin1String("quit")) {
            // Only asks the event loop to end; main then stops the server.
            QCoreApplication::quit();
        } else if (!verb.isEmpty()) {
            // An empty line has an empty verb and is passed over without an answer.
            say(QStringLiteral("error unknown command: ") + verb);
        }
    }

private:
    // Once a queue registers after the burst was armed, the burst follows it by the delay.
    void watchForBurst() {
        // While the server is down the timer keeps ticking, so an armed burst lives through an
        // outage. If 3 queues had registered when it was armed, the fourth registration sets it
        // off.
        if (!running() || registrations() <= m_burstAfter) return;
        // Stopped before the delay begins, or each tick during the delay would schedule another
        // burst.
        m_burstWatch.stop();
        // Runs in the event loop, which ends before main destroys this object. The state is
        // checked again because an outage may begin during the delay; the burst is then dropped.
        QTimer::singleShot(m_burstDelayMs, qApp, [this] {
            if (running())
                say(QStringLiteral("burst of %1 events").arg(m_organization->pushLiveEvents()));
        });
    }

    // Counts over the organization's life, so callers compare it with an earlier value. Valid only
    // after start.
    int registrations() const { return m_organization->registrationCount(); }

    // Takes "on" (no end set), "off" or a length. "outage 10" stops the server and starts the
    // timer, which calls resume ten seconds later. Zero and negative lengths get the error line.
    void outage(const QString& how) {
        bool seconds = false;
        const int length = how.toInt(&seconds);
        if (how == QLatin1String("off")) {
            // The timer is stopped first, so the end of a cancelled outage cannot cut short a
            // later one.
            m_outageEnd.stop();
            resume();
        } else if (how == QLatin1String("on") || (seconds && length > 0)) {
            stop();
            // Starting a running timer restarts it, so a second length counts from the latest
            // command and not from when the server went down.
            if (seconds) m_outageEnd.start(std::chrono::seconds(length));
        } else {
            say(QStringLiteral("error outage takes SECONDS, on or off"));
        }
    }

    Settings m_settings;
    TestCertificate m_certificate;
    // Members are destroyed in reverse order, so the organization goes before the server it was
    // built on. Keep this order.
    std::unique_ptr<FakeChatServer> m_server;
    std::unique_ptr<DemoOrganization> m_organization;
    QTimer m_outageEnd;
    QTimer m_burstWatch;
    // The number of registrations when the burst was armed; the watch waits for it to be exceeded.
    int m_burstAfter = 0;
    int m_burstDelayMs = 500;
};

// Lines of standard input, handed to the event loop; its end quits.
void readCommands(DemoServer& server) {
    // getline blocks, so it has a thread of its own and the event loop stays free to serve
    // requests. The thread is detached because "quit" can come while it waits for input, and
    // joining it would then hang.
    std::thread([&server] {
        std::string line;
        while (std::getline(std::cin, line)) {
            const QString text = QString::fromStdString(line).trimmed();
            // The command itself runs on the main thread, so the server's state needs no lock. The
            // text is captured by value, since the next getline overwrites the line, and queued
            // calls keep the order of the input.
            QMetaObject::invokeMethod(
                qApp, [&server, text] { server.command(text); }, Qt::QueuedConnection);
        }
        // Queued behind the commands already read, so a piped script is carried out to its last
        // line before the program ends. A pending burst or the end of an outage does not hold it
        // back.
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    }).detach();
}
}  // namespace

// Exit codes: 2 for a bad option value, 1 for an exception, otherwise the code of the event loop.
int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    // Has to come before the default TLS folder is worked out below, because that path contains
    // the application name.
    QCoreApplication::setApplicationName(QStringLiteral("corvalund-fake-server"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "A chat server with one demo organization, for trying Corvalund.\n"
        "Sign in as mira@corvalund.test with the password corvalund.\n"
        "Commands on standard input: message TEXT, message-html HTML (sent as the server's\n"
        "rendering, unchecked), message-direct N TEXT (from the colleague of the n-th direct\n"
        "chat), outage SECONDS|on|off (the port closes and the event queues are lost; messages\n"
        "sent meanwhile are kept and listed once it is back), expire, reject,\n"
        "refuse-sends N (the next N messages sent are refused), hold-drafts and\n"
        "release-drafts (the drafts list is answered only on release), hold-polls and\n"
        "release-polls (events wait in their queues until the release), clear-drafts,\n"
        "hold-channels, refuse-channels and release-channels (a channel's record,\n"
        "GET /api/v1/streams/ID, waits unanswered, is refused with 500, or is answered),\n"
        "markup-names (a colleague and a topic whose names hold a picture tag of this server),\n"
        "level description|newest (answer as a server of the API description's feature level,\n"
        "without the fields that came later, or as the newest server), refuse-icon and\n"
        "serve-icon (the organization's icon is answered with 401, or served),\n"
        "unread N (a colleague writes N unread messages to the user directly), burst (one live\n"
        "event of each kind to every queue), burst-on-register [MS] (the burst MS, default 500,\n"
        "after the next queue registers), registrations, quit.\n"
        "Each request answered is printed as: request METHOD PATH STATUS [credential]; a write\n"
        "to /api/v1/messages... or /api/v1/drafts..., and a page of GET /api/v1/messages, is\n"
        "followed by\n"
        "form METHOD PATH {its query and form fields as compact JSON}."));
    parser.addHelpOption();
    // The default is given as text and goes through the same parsing and checks as a typed value.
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
    const QCommandLineOption level(
        QStringLiteral("level"),
        QStringLiteral("The server it answers as: newest (default), or description (the API "
                       "description's feature level, without the fields that came later)."),
        QStringLiteral("LEVEL"), QStringLiteral("newest"));
    parser.addOptions({port, http, tlsFolder, heartbeat, quiet, level});
    // Handles the help option and unknown options itself and ends the program for them.
    parser.process(app);

    Settings settings;
    bool ok = false;
    const uint portValue = parser.value(port).toUInt(&ok);
    // Checked before the cast to 16 bits, where 65536 would turn into 0, the value that means any
    // port. showHelp ends the program, so the code below sees only good values.
    if (!ok || portValue > 65535) parser.showHelp(2);
    settings.port = static_cast<quint16>(portValue);
    const int heartbeatValue = parser.value(heartbeat).toInt(&ok);
    if (!ok || heartbeatValue < 1) parser.showHelp(2);
    settings.heartbeatSeconds = heartbeatValue;
    settings.http = parser.isSet(http);
    settings.tlsFolder = parser.value(tlsFolder);
    settings.quiet = parser.isSet(quiet);
    const std::optional<DemoOrganization::Level> levelValue = levelNamed(parser.value(level));
    // This call does not return, so the level has a value on the next line.
    if (!levelValue) parser.showHelp(2);
    settings.level = *levelValue;

    try {
        // Created after the application object and destroyed before it, as its timers rely on the
        // application's event loop. It stands inside the try so that a failure in its constructor
        // is reported too.
        DemoServer server(settings);
        // Printed ahead of "ready", so a client knows which certificate to expect before it
        // connects.
        if (!settings.http) say(QStringLiteral("certificate ") + server.certificateFile());
        server.start();
        // Begins only after start, and the queued commands run inside exec, so each one finds the
        // organization in place.
        readCommands(server);
        const int code = QCoreApplication::exec();
        // Prints "down" as the last line, unless an outage had already taken the server down.
        server.stop();
        return code;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "corvalund_fake_server: %s\n", error.what());
        return 1;
    }
}
