// The program's memory at rest. The real program starts offscreen in a home of its own, signed
// in to three organizations whose chat servers run in this process: the selected one holds
// 26,000 messages in 300 chats, the other two 2,000 each. Once its chat list has asked for
// every page, each event queue has a poll waiting and no other request came for a while, its
// resident size is read from /proc; then a bare Qt Quick window is started and measured the
// same way. Both figures come from the same run.
//
// The servers answer as the chat server's API description has it (tests/support): message
// pages by anchor (1,000 newest, then older pages of 5,000), subscriptions, topics, the own
// user, event queues with long-polls, the vendor's folders. Each message carries about 1 KB of
// rendered HTML, as in the chat list benchmark.
//
// Stores credentials in the Secret Service of the session: run it through scripts/bench,
// which gives it a private session bus and a throwaway keyring.
#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/composition/injection.h"
#include "await_task.h"
#include "chat_list_fixture.h"
#include "core/dependency_injection/service_locator.h"
#include "domain/organizations/organizations_use_cases.h"
#include "fake_chat_server.h"
#include "fake_event_queues.h"
#include "program_home.h"
#include "server_messages.h"
#include "services/preferences/preferences_store.h"
#include "services/token_storage/token_storage.h"

using test_support::await;

namespace {
using bench_home::useFreshHome;
using bench_home::withRegistry;
constexpr int kSettleMs = 4000;
constexpr int kTimeoutMs = 180000;
const QString kEmail = QStringLiteral("me@corvalund.test");
const QString kApiKey = QStringLiteral("api-key");

// Resident size of a process in MB, -1 when it is gone.
double residentMb(qint64 pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    }
    return -1;
}

// One organization's server: the chat list, its event queues, its icon.
struct Organization {
    QString name;
    FakeChatServer server;
    std::unique_ptr<FakeEventQueues> queues;

    Organization(QString displayName, int messages) : name(std::move(displayName)) {
        ChatListFixture::Options options;
        options.channels = 200;
        options.directChats = 90;
        options.groupChats = 10;
        options.messagesPerChat = 1;
        options.extraMessages = messages - 300;
        options.content = bench_data::htmlContentOf;
        ChatListFixture::serve(server, options);
        queues = std::make_unique<FakeEventQueues>(server);
        queues->acceptBasic(kEmail, kApiKey);
        FakeResponse icon;
        icon.body = QByteArray::fromBase64(
            "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR4nGNgYPgPAAEDAQAIicLsAAAAAElFTk"
            "SuQmCC");
        icon.contentType = "image/png";
        server.on("GET", "/static/icon.png", icon);
    }

    // Older pages asked for: the chat list's lazy load.
    int olderPages() const {
        int count = 0;
        for (const RecordedRequest& request : server.requests()) {
            if (request.path == QLatin1String("/api/v1/messages") &&
                request.queryValue("anchor") != QLatin1String("newest") &&
                request.queryValue("num_before") == QLatin1String("5000"))
                ++count;
        }
        return count;
    }
    int requestsBesidePolls() const {
        int count = 0;
        for (const RecordedRequest& request : server.requests())
            if (request.path != QLatin1String("/api/v1/events")) ++count;
        return count;
    }
};

// Stores the organizations, their credentials, and the first as the selected one, as three
// finished sign-ins leave them.
void signIn(ServiceLocator& locator, const std::vector<std::unique_ptr<Organization>>& all) {
    std::optional<OrganizationEntity> selected;
    for (const auto& organization : all) {
        const QString baseUrl = organization->server.baseUrl();
        OrganizationRequestEntity request{organization->name, QStringLiteral("/static/icon.png"),
                                          baseUrl, OrderedIdSet()};
        auto add = locator.get<AddOrganizationUseCase>()->call(request);
        const OrganizationEntity stored = await(std::move(add));
        if (!selected) selected = stored;
        auto save = locator.get<TokenStorage>()->saveToken(baseUrl, kEmail, kApiKey);
        await(std::move(save));
    }
    auto preferences = locator.get<PreferencesStore>();
    preferences->setString(QStringLiteral("baseUrl"), selected->baseUrl);
    preferences->setInt(QStringLiteral("selectedOrganizationId"), selected->id);
}

// The credentials go with the run: a later server on the same port must not find them.
void signOut(ServiceLocator& locator, const std::vector<std::unique_ptr<Organization>>& all) {
    for (const auto& organization : all) {
        auto remove = locator.get<TokenStorage>()->deleteToken(organization->server.baseUrl());
        await(std::move(remove));
    }
}

// Starts a program and waits until `ready` holds for what it has written to its error output
// and then, for kSettleMs, `activity` stays the same; its resident size then, or -1 when it
// never came to rest.
double idleResidentMb(const QString& program, const std::function<bool(const QByteArray&)>& ready,
                      const std::function<int()>& activity) {
    QProcess process;
    QByteArray log;
    QObject::connect(&process, &QProcess::readyReadStandardError, [&] {
        log += process.readAllStandardError();
        log = log.right(64 * 1024);
    });
    QObject::connect(&process, &QProcess::readyReadStandardOutput,
                     [&] { process.readAllStandardOutput(); });
    process.start(program, {});
    if (!process.waitForStarted()) return -1;
    const bool rested = QTest::qWaitFor(
        [&] {
            if (process.state() != QProcess::Running || !ready(log)) return false;
            const int seen = activity();
            QTest::qWait(kSettleMs);
            return activity() == seen;
        },
        kTimeoutMs);
    const double resident = rested ? residentMb(process.processId()) : -1;
    if (resident < 0)
        std::fprintf(stderr, "%s did not come to rest:\n%s\n", qPrintable(program),
                     log.right(4000).constData());
    process.terminate();
    if (!process.waitForFinished(10000)) process.kill();
    return resident;
}
}  // namespace

int main(int argc, char* argv[]) {
    const QTemporaryDir home;
    useFreshHome(home);
    QGuiApplication app(argc, argv);
    // As the program names itself: it finds the database and preferences stored here.
    QCoreApplication::setOrganizationName(QStringLiteral("Corvalund"));
    QCoreApplication::setApplicationName(QStringLiteral("Corvalund"));

    std::vector<std::unique_ptr<Organization>> organizations;
    organizations.push_back(std::make_unique<Organization>(QStringLiteral("Acme"), 26000));
    organizations.push_back(std::make_unique<Organization>(QStringLiteral("Globex"), 2000));
    organizations.push_back(std::make_unique<Organization>(QStringLiteral("Initech"), 2000));
    withRegistry([&](ServiceLocator& locator) { signIn(locator, organizations); });

    const Organization& selected = *organizations.front();
    const double program = idleResidentMb(
        CORVALUND_PROGRAM,
        [&](const QByteArray&) {
            // The first page and five older ones; then every queue polls.
            if (selected.olderPages() < 5) return false;
            return std::all_of(organizations.begin(), organizations.end(),
                               [](const auto& o) { return o->queues->waitingPolls() > 0; });
        },
        [&] {
            int total = 0;
            for (const auto& o : organizations) total += o->requestsBesidePolls();
            return total;
        });
    const double bare = idleResidentMb(
        CORVALUND_BARE_WINDOW, [](const QByteArray& log) { return log.contains("first frame"); },
        [] { return 0; });
    withRegistry([&](ServiceLocator& locator) { signOut(locator, organizations); });
    if (program < 0 || bare < 0) return 1;
    std::printf("idle rss MB: %.0f\n", program);
    std::printf("bare qt quick rss MB: %.0f\n", bare);
    return 0;
}
