// A signed-in start as the user sees it. The real program starts offscreen in a home of its
// own, with one stored organization and its credential, against a chat server in this process
// on loopback that holds a realistic history (5,000 messages in 300 chats, each with about 1 KB
// of rendered HTML, the vendor's folders, event queues with long-polls). Each run is a fresh
// process; the program tells on its error output when the splash gives way ("splash over") and
// when the chat list's rows from the server's answer are drawn ("chat list drawn"). Prints the
// median over the runs of the time from the process start to the rows drawn over the time from
// the process start to the splash's end: 1 when the list is there as the splash goes.
//
// Stores the credential in the Secret Service of the session: run it through scripts/bench,
// which gives it a private session bus and a throwaway keyring.
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>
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
constexpr int kRuns = 5;
constexpr int kTimeoutMs = 60000;
const QString kEmail = QStringLiteral("me@corvalund.test");
const QString kApiKey = QStringLiteral("api-key");

struct Times {
    double splashOver = -1;
    double listDrawn = -1;
};

// Milliseconds from the process start to each of its two lines; -1 for a line never seen.
Times startOnce(const QString& program) {
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QByteArray log;
    Times times;
    QElapsedTimer clock;
    QObject::connect(&process, &QProcess::readyReadStandardOutput,
                     [&] { process.readAllStandardOutput(); });
    QObject::connect(&process, &QProcess::readyReadStandardError, [&] {
        log += process.readAllStandardError();
        const double now = double(clock.nsecsElapsed()) / 1e6;
        if (times.splashOver < 0 && log.contains("splash over")) times.splashOver = now;
        if (times.listDrawn < 0 && log.contains("chat list drawn")) times.listDrawn = now;
    });
    clock.start();
    process.start(program, {});
    const bool shown = QTest::qWaitFor(
        [&] { return times.listDrawn >= 0 && times.splashOver >= 0; }, kTimeoutMs);
    process.terminate();
    if (!process.waitForFinished(10000)) process.kill();
    if (!shown)
        std::fprintf(stderr, "%s did not show its chat list:\n%s\n", qPrintable(program),
                     log.right(4000).constData());
    return times;
}
}  // namespace

int main(int argc, char* argv[]) {
    const QTemporaryDir home;
    useFreshHome(home);
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Corvalund"));
    QCoreApplication::setApplicationName(QStringLiteral("Corvalund"));

    FakeChatServer server;
    ChatListFixture::Options options;
    options.channels = 200;
    options.directChats = 90;
    options.groupChats = 10;
    options.messagesPerChat = 1;
    options.extraMessages = 5000 - 300;
    options.content = bench_data::htmlContentOf;
    ChatListFixture::serve(server, options);
    FakeEventQueues queues(server);
    queues.acceptBasic(kEmail, kApiKey);
    FakeResponse icon;
    icon.body = QByteArray::fromBase64(
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR4nGNgYPgPAAEDAQAIicLsAAAAAElFTkSuQmCC");
    icon.contentType = "image/png";
    server.on("GET", "/static/icon.png", icon);

    const QString baseUrl = server.baseUrl();
    withRegistry([&](ServiceLocator& locator) {
        OrganizationRequestEntity request{QStringLiteral("Acme"), QStringLiteral("/static/icon.png"),
                                          baseUrl, OrderedIdSet()};
        auto add = locator.get<AddOrganizationUseCase>()->call(request);
        const OrganizationEntity stored = await(std::move(add));
        auto save = locator.get<TokenStorage>()->saveToken(baseUrl, kEmail, kApiKey);
        await(std::move(save));
        auto preferences = locator.get<PreferencesStore>();
        preferences->setString(QStringLiteral("baseUrl"), baseUrl);
        preferences->setInt(QStringLiteral("selectedOrganizationId"), stored.id);
    });

    // One untimed start warms the file cache and finishes what a first start sets up.
    const QString program = QStringLiteral(CORVALUND_PROGRAM);
    startOnce(program);
    std::vector<double> ratios;
    for (int i = 0; i < kRuns; ++i) {
        const Times times = startOnce(program);
        if (times.listDrawn < 0 || times.splashOver < 0) return 1;
        ratios.push_back(times.listDrawn / times.splashOver);
        std::fprintf(stderr, "run %d: splash over at %.0f ms, chat list drawn at %.0f ms\n", i,
                     times.splashOver, times.listDrawn);
    }
    withRegistry([&](ServiceLocator& locator) {
        auto remove = locator.get<TokenStorage>()->deleteToken(baseUrl);
        await(std::move(remove));
    });
    std::sort(ratios.begin(), ratios.end());
    std::printf("signed-in start/splash ratio: %.2f\n", ratios[ratios.size() / 2]);
    return 0;
}
