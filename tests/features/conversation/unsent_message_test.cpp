#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <thread>

#include "conversation_world.h"
#include "core/utils/async_guard.h"
#include "core/views/view_helpers.h"
#include "features/chat/chat_widget_mixin.h"
#include "features/chat/message_not_sent.h"
#include "features/messages/messages_select_cubit.h"
#include "i18n/locale_settings.h"
#include "i18n/translations.h"
#include "test_registry.h"

using test_support::await;

namespace {
constexpr qint64 kChannel = 5;

// How the world's server answers a channel's record (GET /streams/<id>) and the pages of
// messages: as usual, held unanswered, or refused with 500.
enum class Answer { normal, held, refused };

struct Gates {
    std::atomic<Answer> channel{Answer::normal};
    std::atomic<Answer> page{Answer::normal};
};

struct GatedWorld : ConversationWorld {
    // Shared with the server's threads, which may still read it while the world goes.
    std::shared_ptr<Gates> gates = std::make_shared<Gates>();
    std::atomic<Answer>& channelAnswer = gates->channel;
    std::atomic<Answer>& pageAnswer = gates->page;

    GatedWorld() {
        addChannel(kChannel, QStringLiteral("general"), {kMe, 7});
        for (qint64 id = 1; id <= 3; ++id) add(ServerMessage::channel(id, kChannel, "lunch"));
        add(ServerMessage::direct(4, 7, {kMe, 7}));
        server.setGate([gates =
                            gates](const RecordedRequest& request) -> std::optional<FakeResponse> {
            if (request.method != QLatin1String("GET")) return std::nullopt;
            const bool record = request.path == QStringLiteral("/api/v1/streams/%1").arg(kChannel);
            const bool page = request.path == QLatin1String("/api/v1/messages");
            if (!record && !page) return std::nullopt;
            const std::atomic<Answer>& answer = record ? gates->channel : gates->page;
            while (answer == Answer::held)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (answer == Answer::refused)
                return FakeResponse::error(500, QStringLiteral("Server down"));
            return std::nullopt;
        });
    }

    ~GatedWorld() {
        channelAnswer = Answer::normal;
        pageAnswer = Answer::normal;
    }

    // The messages sent whose content ends with the text.
    qsizetype sends(const QString& text) const {
        qsizetype count = 0;
        for (const RecordedRequest& request : requestsTo("POST", "/api/v1/messages"))
            if (request.formValue("content").endsWith(text)) ++count;
        return count;
    }
};

ConnectionEntity status(qint64 organizationId, ConnectionStatus status) {
    ConnectionEntity entity;
    entity.organizationId = organizationId;
    entity.status = status;
    return entity;
}
}  // namespace

// A message that cannot leave stays with the user: the composer gets its text back, the forward
// list and the uploads stay, and the snackbar says why. A conversation that failed to load
// loads again on a retry, or when its organization's connection comes back.
class UnsentMessageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each way a message can fail to leave, then the same message once the way is clear: it
    // goes once, with the forward list's quote, and the forward list empties.
    void whatDidNotLeaveStays_data() {
        QTest::addColumn<QString>("blocker");
        QTest::addColumn<QString>("said");
        QTest::addColumn<int>("refusedSends");
        QTest::newRow("channel held") << "channel held" << t().input().notLoaded() << 0;
        QTest::newRow("channel refused") << "channel refused" << t().input().notLoaded() << 0;
        QTest::newRow("send refused") << "send refused"
                                      << "Sending is refused" << 1;
        QTest::newRow("another send under way")
            << "another send" << t().input().previousSending() << 0;
    }

    void whatDidNotLeaveStays() {
        QFETCH(QString, blocker);
        QFETCH(QString, said);
        QFETCH(int, refusedSends);
        std::atomic<int> toRefuse = refusedSends;
        GatedWorld world;
        world.server.on("POST", "/api/v1/messages", [&](const RecordedRequest&) {
            if (toRefuse.fetch_sub(1) > 0)
                return FakeResponse::error(400, QStringLiteral("Sending is refused"));
            FakeResponse slow = FakeResponse::success({{"id", 999}});
            slow.delayMs = blocker == QLatin1String("another send") ? 300 : 0;
            return slow;
        });
        if (blocker == QLatin1String("channel held")) world.channelAnswer = Answer::held;
        if (blocker == QLatin1String("channel refused")) world.channelAnswer = Answer::refused;
        auto channel = world.channel();
        auto select = std::make_shared<MessagesSelectCubit>();
        ChatWidgetMixin widget(channel.get(), nullptr, select);
        QSignalSpy failed(&widget, &ChatWidgetMixin::sendFailed);
        QSignalSpy told(ViewHelpers::instance(), &ViewHelpers::errorSnackBarRequested);

        channel->open(double(kChannel), QStringLiteral("lunch"), -1, double(kMe));
        if (blocker == QLatin1String("channel refused"))
            QTRY_COMPARE(channel->firstPage(), ChatCubitMixin::FirstPage::failed);
        else if (blocker != QLatin1String("channel held"))
            QTRY_COMPARE(channel->firstPage(), ChatCubitMixin::FirstPage::loaded);
        const bool loaded = channel->canSendMessages();
        QCOMPARE(loaded, !blocker.startsWith(QLatin1String("channel")));
        if (blocker == QLatin1String("another send")) {
            fireAndForget(widget.submitMessage(QStringLiteral("first")), "test");
            QVERIFY(channel->isMessagePending());
        }
        // Chosen for forwarding after the first send left: it goes with the second.
        const MessageEntity forwarded = ServerMessage::channel(2, kChannel, "lunch").entity();
        select->setForwardMessages({forwarded});
        // The composer asks first: it keeps its text when the answer is no.
        QCOMPARE(widget.readyToSend(), blocker == QLatin1String("send refused"));
        await(widget.submitMessage(QStringLiteral("kept")));
        QTRY_COMPARE(failed.size(), 1);
        QCOMPARE(failed.at(0).at(0).toString(), QStringLiteral("kept"));
        QTRY_VERIFY(!told.isEmpty());
        QVERIFY2(told.constLast().at(0).toString().contains(said),
                 qPrintable(told.constLast().at(0).toString()));
        QCOMPARE(select->selectedCount(), 1);
        QCOMPARE(world.sends(QStringLiteral("kept")), qsizetype(refusedSends));

        // The way is clear: the channel arrives, or a retry loads it; the first send ends.
        world.channelAnswer = Answer::normal;
        if (blocker == QLatin1String("channel refused")) channel->retry();
        QTRY_VERIFY(channel->canSendMessages());
        QTRY_COMPARE(channel->firstPage(), ChatCubitMixin::FirstPage::loaded);
        QTRY_VERIFY(!channel->isMessagePending());
        QVERIFY(widget.readyToSend());
        await(widget.submitMessage(QStringLiteral("kept")));
        QCOMPARE(failed.size(), 1);
        QCOMPARE(world.sends(QStringLiteral("kept")), qsizetype(refusedSends) + 1);
        const RecordedRequest sent = world.requestsTo("POST", "/api/v1/messages").constLast();
        QCOMPARE(sent.formValue("content"),
                 forwarded.makeForwardedContent() + QStringLiteral("\nkept"));
        QCOMPARE(sent.formValue("topic"), QStringLiteral("lunch"));
        QCOMPARE(select->selectedCount(), 0);
    }

    // The holders themselves refuse a message they cannot address, before anything is sent.
    void holdersRefuseWhatTheyCannotAddress() {
        GatedWorld world;
        world.channelAnswer = Answer::refused;
        auto channel = world.channel();
        await(channel->getInitialData(std::nullopt, kChannel, QStringLiteral("lunch"), kMe));
        bool refused = false;
        try {
            await(channel->sendToConversation(QStringLiteral("nowhere")));
        } catch (const MessageNotSent& notSent) {
            refused = notSent.reason() == MessageNotSent::Reason::notLoaded;
        }
        QVERIFY(refused);
        auto chat = world.chat();
        refused = false;
        try {
            await(chat->sendMessage(QStringLiteral("to nobody")));
        } catch (const MessageNotSent& notSent) {
            refused = notSent.reason() == MessageNotSent::Reason::notLoaded;
        }
        QVERIFY(refused);
        QVERIFY(world.requestsTo("POST", "/api/v1/messages").isEmpty());
    }

    // A retry loads again what failed, at the same message, and nothing while the first page
    // is loaded or loading.
    void retryLoadsWhatFailed_data() {
        QTest::addColumn<bool>("channel");
        QTest::newRow("channel record refused") << true;
        QTest::newRow("direct conversation's page refused") << false;
    }

    void retryLoadsWhatFailed() {
        QFETCH(bool, channel);
        GatedWorld world;
        (channel ? world.channelAnswer : world.pageAnswer) = Answer::refused;
        auto channelHolder = world.channel();
        auto chatHolder = world.chat();
        ChatCubitMixin* holder = channel ? static_cast<ChatCubitMixin*>(channelHolder.get())
                                         : static_cast<ChatCubitMixin*>(chatHolder.get());
        if (channel)
            channelHolder->open(double(kChannel), QStringLiteral("lunch"), 2, double(kMe));
        else
            chatHolder->open(4, double(kMe), {double(kMe), 7.0});
        QTRY_COMPARE(holder->firstPage(), ChatCubitMixin::FirstPage::failed);
        const qsizetype pagesBefore = world.pageRequests().size();

        // Still refused: it fails again.
        holder->retry();
        QCOMPARE(holder->firstPage(), ChatCubitMixin::FirstPage::loading);
        QTRY_COMPARE(holder->firstPage(), ChatCubitMixin::FirstPage::failed);

        world.channelAnswer = Answer::normal;
        world.pageAnswer = Answer::normal;
        holder->retry();
        QTRY_COMPARE(holder->firstPage(), ChatCubitMixin::FirstPage::loaded);
        QVERIFY(holder->canSendMessages());
        const QStringList pages = world.pageRequests();
        QVERIFY2(pages.size() > pagesBefore, qPrintable(pages.join('\n')));
        // At the message it was opened at.
        QVERIFY2(pages.constLast().startsWith(channel ? "2/25/25/true" : "4/25/25/true"),
                 qPrintable(pages.constLast()));
        QCOMPARE(holder->messagesModel()->rowCount(), channel ? 3 : 1);
        if (channel) QCOMPARE(channelHolder->channelName(), QStringLiteral("general"));

        const int requests = world.server.requestCount();
        holder->retry();
        QTest::qWait(100);
        QCOMPARE(world.server.requestCount(), requests);
    }

    // The conversation's organization's connection back after it was down retries a failed
    // first page; a connection that was never down, another organization's, or a loaded
    // conversation asks for nothing.
    void aReturningConnectionRetries() {
        GatedWorld world;
        world.channelAnswer = Answer::refused;
        auto channel = world.channel();
        channel->open(double(kChannel), QStringLiteral("lunch"), -1, double(kMe));
        QTRY_COMPARE(channel->firstPage(), ChatCubitMixin::FirstPage::failed);
        world.channelAnswer = Answer::normal;
        const int requests = world.server.requestCount();
        const auto tell = [&](qint64 organization, ConnectionStatus connection) {
            Q_EMIT world.hub->connectionStatusStream(status(organization, connection));
        };

        tell(world.organizationId, ConnectionStatus::active);
        tell(world.otherOrganizationId, ConnectionStatus::inactive);
        tell(world.otherOrganizationId, ConnectionStatus::connecting);
        tell(world.otherOrganizationId, ConnectionStatus::active);
        QTest::qWait(100);
        QCOMPARE(world.server.requestCount(), requests);
        QCOMPARE(channel->firstPage(), ChatCubitMixin::FirstPage::failed);

        tell(world.organizationId, ConnectionStatus::inactive);
        tell(world.organizationId, ConnectionStatus::connecting);
        QTest::qWait(100);
        QCOMPARE(channel->firstPage(), ChatCubitMixin::FirstPage::failed);
        tell(world.organizationId, ConnectionStatus::active);
        QTRY_COMPARE(channel->firstPage(), ChatCubitMixin::FirstPage::loaded);
        QCOMPARE(channel->channelName(), QStringLiteral("general"));
        QCOMPARE(loadedIds(channel->state()), (QList<qint64>{1, 2, 3}));

        // Down and back again while loaded: nothing more.
        const int loadedRequests = world.server.requestCount();
        tell(world.organizationId, ConnectionStatus::inactive);
        tell(world.organizationId, ConnectionStatus::active);
        QTest::qWait(100);
        QCOMPARE(world.server.requestCount(), loadedRequests);
    }
};

CORVALUND_TEST(UnsentMessageTest)
#include "unsent_message_test.moc"
