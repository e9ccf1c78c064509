// Message bodies sent to crash, stall or exhaust a client (tests/support/hostile_bodies.h: deep
// nesting, megabytes of text, huge tables, markup that closes nothing): each rendered into
// blocks (into the cache the rows read), previewed as the chat list's line, and laid out and
// drawn as the only message of the conversation's list, offscreen at 1280 x 800. Prints the slowest
// row's time for the three together and how far the program's peak resident memory rose above its
// size at rest over all rows. A body over its budget is shown as its text, bounded: neither figure
// may grow with what the sender writes.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTest>

#include <cstdio>

#include "core/utils/freed_memory.h"
#include "core/views/message/message_rendering.h"
#include "features/chat/conversation_messages_model.h"
#include "features/chat_list/message_preview.h"
#include "hostile_bodies.h"
#include "process_memory.h"
#include "view_harness.h"

namespace {
constexpr int kWaitMs = 60000;
constexpr qint64 kMe = 7;
const QString kView = QStringLiteral("qrc:/Corvalund/MessageList/views/MessagesList.qml");

MessageEntity messageOf(qint64 id, const QString& html) {
    MessageEntity m;
    m.id = id;
    m.senderId = 100;
    m.senderFullName = QStringLiteral("Eve");
    m.content = Utf8Text(html);
    m.subject = QStringLiteral("topic");
    m.streamId = 5;
    m.timestamp = QDateTime::currentSecsSinceEpoch();
    m.flags = QStringList{QStringLiteral("read")};
    return m;
}

double msSince(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}
}  // namespace

int main(int argc, char* argv[]) {
    useOneHeap();
    QStandardPaths::setTestModeEnabled(true);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ViewHarness::prepareProcess();

    ViewHarness harness;
    QList<MessageEntity> messages;
    ConversationMessagesModel model(messages);
    const QVariantMap properties{{QStringLiteral("messages"), QVariant::fromValue(&model)},
                                 {QStringLiteral("isFoundOldestMessage"), true},
                                 {QStringLiteral("isFoundNewestMessage"), true},
                                 {QStringLiteral("myUserId"), double(kMe)}};
    if (!harness.loadView(kView, properties, QSize(1280, 800))) return 1;
    QQuickWindow* window = harness.window();
    auto* list = qobject_cast<QQuickItem*>(harness.find(QStringLiteral("messagesListView")));
    if (!list) return 1;

    const QList<HostileBody> bodies = hostileBodies();
    // One ordinary message first: the delegate's types, fonts and caches are not the bodies'.
    model.insert(messageOf(1, QStringLiteral("<p>Hello <b>there</b></p>")));
    if (!QTest::qWaitFor([&] { return list->property("count").toInt() == 1; }, kWaitMs)) return 1;
    window->grabWindow();
    QTest::qWait(500);
    releaseFreedMemory();
    const qint64 rest = statusBytes("VmRSS");
    resetPeak();

    // The seven bodies the program was first seen to fail on, and the others apart.
    double worst = 0;
    double worstOther = 0;
    const char* worstName = "";
    const char* worstOtherName = "";
    qint64 id = 100;
    for (const HostileBody& body : bodies) {
        ++id;
        const MessageEntity message = messageOf(id, body.html);
        QElapsedTimer timer;
        timer.start();
        // Into the cache the list's rows read, as the conversation renders a page ahead.
        const RenderedMessage rendered = MessageRendering::instance()->rendered(id, body.html);
        const double render = msSince(timer);
        timer.restart();
        const QString preview = MessagePreview::instance()->styledText(id, body.html, Qt::blue,
                                                                       QStringLiteral("Image"));
        const double previewed = msSince(timer);
        timer.restart();
        model.clear();
        model.insert(message);
        // Polished, laid out and drawn in one go.
        window->grabWindow();
        const double laidOut = msSince(timer);
        if (list->property("count").toInt() != 1 || rendered.blocks.isEmpty()) {
            std::fprintf(stderr, "%s was not shown\n", body.name);
            return 1;
        }
        const double total = render + previewed + laidOut;
        std::fprintf(stderr,
                     "%-45s render %8.1f ms, preview %8.1f ms, list %8.1f ms (%lld chars)\n",
                     body.name, render, previewed, laidOut, qlonglong(preview.size()));
        double& slowest = body.firstSeen ? worst : worstOther;
        if (total > slowest) {
            slowest = total;
            (body.firstSeen ? worstName : worstOtherName) = body.name;
        }
    }
    const qint64 peak = statusBytes("VmHWM");
    std::fprintf(stderr, "slowest: %s; of the others: %s\n", worstName, worstOtherName);
    std::printf("hostile body worst render ms: %.0f\n", worst);
    std::printf("hostile body worst render ms of the others: %.0f\n", worstOther);
    std::printf("hostile body peak rss growth MB: %.1f\n", double(peak - rest) / (1024.0 * 1024.0));
    return 0;
}
