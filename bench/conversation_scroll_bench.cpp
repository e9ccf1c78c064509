// Scrolling a conversation: the message list, offscreen at 1280 x 800, over 5,000 loaded
// messages (about 1 KB of the server's HTML each, with mentions, code and emoji; runs of one
// sender, reactions on every seventh, a new topic every 40 and a new day every 250), flicked
// from the newest to the oldest at the list's own flick velocity, flick after flick (as the chat
// list's benchmark does), in frames stepped by hand (stepped_frames.h). Prints how many frames took
// over 16 ms, and how much the program's resident memory grew over the flick above its figure at
// rest on the newest message. Then the same way back, from the oldest to the newest, at
// 8,000 px/s, a fast flick of a wheel or a touchpad: how many of its frames took over 16 ms.
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTest>

#include <cstdio>

#include "core/views/message/message_rendering.h"
#include "features/chat/conversation_messages_model.h"
#include "process_memory.h"
#include "server_messages.h"
#include "stepped_frames.h"
#include "view_harness.h"

namespace {
constexpr int kMessages = 5000;
constexpr int kWaitMs = 60000;
constexpr qint64 kMe = 7;
constexpr qreal kFastVelocity = 8000;
const QString kView = QStringLiteral("qrc:/Corvalund/MessageList/views/MessagesList.qml");

QList<MessageEntity> conversation() {
    QList<MessageEntity> list;
    list.reserve(kMessages);
    const qint64 start = QDateTime::currentSecsSinceEpoch() - qint64(kMessages / 250 + 1) * 86400;
    for (int i = 0; i < kMessages; ++i) {
        MessageEntity m;
        m.id = 1000 + i;
        // Runs of one to three messages of a sender; every fifth run is the user's own.
        const int run = i / 3 + (i % 7 == 0 ? 1 : 0);
        m.senderId = run % 5 == 0 ? kMe : 100 + run % 9;
        m.senderFullName = bench_data::kPeople.at(run % bench_data::kPeople.size());
        m.content = Utf8Text(bench_data::htmlContentOf(i));
        m.subject = QStringLiteral("topic %1").arg(i / 40);
        m.streamId = 5;
        m.timestamp = start + qint64(i / 250) * 86400 + (i % 250) * 60;
        m.flags = QStringList{QStringLiteral("read")};
        if (i % 7 == 0)
            for (int r = 0; r < 3; ++r)
                m.reactions.append(ReactionEntity{QStringLiteral("thumbs_up"),
                                                  QStringLiteral("1f44d"), ReactionType::unicode,
                                                  qint64(100 + r)});
        list.append(m);
    }
    return list;
}
}  // namespace

int main(int argc, char* argv[]) {
    QStandardPaths::setTestModeEnabled(true);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ViewHarness::prepareProcess();

    ViewHarness harness;
    QList<MessageEntity> messages;
    ConversationMessagesModel model(messages);
    // As pages arrive: the bodies are rendered ahead on the worker thread.
    model.merge(conversation(), false);
    MessageRendering* rendering = MessageRendering::instance();
    if (!QTest::qWaitFor([&] { return rendering->pendingPrefetches() == 0; }, kWaitMs)) return 1;

    const QVariantMap properties{{QStringLiteral("messages"), QVariant::fromValue(&model)},
                                 {QStringLiteral("isFoundOldestMessage"), true},
                                 {QStringLiteral("isFoundNewestMessage"), true},
                                 {QStringLiteral("myUserId"), double(kMe)}};
    if (!harness.loadView(kView, properties, QSize(1280, 800))) return 1;
    auto* list = qobject_cast<QQuickItem*>(harness.find(QStringLiteral("messagesListView")));
    if (!list || !QTest::qWaitFor(
                     [&] {
                         return list->property("count").toInt() == kMessages &&
                                list->property("atYEnd").toBool();
                     },
                     kWaitMs)) {
        std::fprintf(stderr, "the list did not show its %d messages at the newest\n", kMessages);
        return 1;
    }
    // As in the program, whose window the engine makes: what the views make ahead of need is
    // made a piece at a time between frames, by the window.
    qmlEngine(list)->setIncubationController(harness.window()->incubationController());
    // The first screen settles before the clock is taken over.
    QTest::qWait(1000);
    const qint64 idle = statusBytes("VmRSS");

    stepped_frames::SteppedAnimationDriver driver;
    driver.install();
    const stepped_frames::Frames frames =
        stepped_frames::flickThrough(*harness.window(), *list, driver, false, 200000);
    driver.uninstall();
    if (!list->property("atYBeginning").toBool() || frames.drawn == 0) {
        std::fprintf(
            stderr, "the flicks did not reach the oldest message (%d drawn, y %f, origin %f)\n",
            frames.drawn, list->property("contentY").toReal(), list->property("originY").toReal());
        return 1;
    }
    const qint64 after = statusBytes("VmRSS");
    std::printf("conversation frames over 16 ms: %d\n", frames.slow);
    std::printf("conversation frames drawn: %d\n", frames.drawn);
    std::printf("conversation list rss MB: %.1f\n", double(after - idle) / (1024.0 * 1024.0));
    std::fflush(stdout);

    // From the oldest, at rest, back to the newest in the fast flick.
    QTest::qWait(1000);
    driver.install();
    const stepped_frames::Frames fast = stepped_frames::flickThrough(
        *harness.window(), *list, driver, true, 200000, kFastVelocity);
    driver.uninstall();
    if (!list->property("atYEnd").toBool() || fast.drawn == 0) {
        std::fprintf(stderr, "the fast flicks did not reach the newest message (%d drawn)\n",
                     fast.drawn);
        return 1;
    }
    std::printf("conversation fast flick frames over 16 ms: %d\n", fast.slow);
    std::printf("conversation fast flick frames drawn: %d\n", fast.drawn);
    return 0;
}
