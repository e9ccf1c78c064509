#include <QSignalSpy>
#include <QTest>

#include "conversation_world.h"
#include "test_registry.h"

using test_support::await;

namespace {
UpdateMessageEventEntity moveEvent(qint64 organizationId, QList<qint64> ids, qint64 fromStream,
                                   const QString& fromTopic, const QString& toTopic,
                                   const QString& mode) {
    UpdateMessageEventEntity event;
    event.organizationId = organizationId;
    event.messageId = ids.constFirst();
    event.messageIds = std::move(ids);
    event.streamId = fromStream;
    event.origSubject = fromTopic;
    event.subject = toTopic;
    event.propagateMode = mode;
    return event;
}
}  // namespace

// The channel holder over the fake server: the channel with its subscribers as the information
// panel reads them, the topic narrow, and live messages across renames and moves.
class ChannelChatStateTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The channel and its subscribers; the first page's senders lead the subscribers, newest
    // sender first; another topic of the same channel reloads only the messages.
    void channelTopicAndSubscribers() {
        ConversationWorld world;
        world.addChannel(5, QStringLiteral("general"), {9, 4, 7, 11});
        world.add(ServerMessage::channel(1, 5, "lunch"));
        ServerMessage byNine = ServerMessage::channel(2, 5, "roadmap");
        byNine.senderId = 9;
        world.add(byNine);
        ServerMessage byStranger = ServerMessage::channel(3, 5, "lunch");
        byStranger.senderId = 42;
        world.add(byStranger);
        ServerMessage bySeven = ServerMessage::channel(4, 5, "lunch");
        bySeven.senderId = 7;
        world.add(bySeven);
        auto channel = world.channel();
        QSignalSpy channelChanged(channel.get(), &ChannelChatCubit::channelChanged);

        channel->openChannel(5, {});
        QTRY_COMPARE(channel->state().messages.size(), 4);
        QCOMPARE(channel->title(), QStringLiteral("general"));
        QCOMPARE(channel->channelMembers(), (QVariantList{7.0, 9.0, 11.0, 4.0}));
        QVERIFY(!channel->isMessagesPending());
        QVERIFY(channelChanged.size() > 0);

        world.server.clearRequests();
        channel->openChannel(5, QStringLiteral("Lunch"));
        QTRY_COMPARE(loadedIds(channel->state()), (QList<qint64>{1, 3, 4}));
        QCOMPARE(channel->title(), QStringLiteral("Lunch"));
        // Opened without knowing where its unread messages begin: where the server finds them.
        QCOMPARE(world.pageRequests(),
                 QStringList{"first_unread/25/25/true/[{\"operator\":\"channel\",\"operand\":5},"
                             "{\"operator\":\"topic\",\"operand\":\"Lunch\"}]"});
        QCOMPARE(world.server.requestCount(), 1);
        // The same topic again asks for nothing.
        channel->openChannel(5, QStringLiteral("Lunch"));
        QTest::qWait(100);
        QCOMPARE(world.server.requestCount(), 1);
    }

    // A screen that opens on a topic asks for the topic's page alone, never the whole
    // channel's first; opened again on the whole channel, for the channel's page alone.
    void openingATopicLoadsItsPageAlone() {
        ConversationWorld world;
        world.addChannel(5, QStringLiteral("general"), {9, 7});
        world.add(ServerMessage::channel(1, 5, "lunch"));
        world.add(ServerMessage::channel(2, 5, "roadmap"));
        auto channel = world.channel();

        channel->open(5, QStringLiteral("lunch"), -1, 7);
        QTRY_COMPARE(loadedIds(channel->state()), (QList<qint64>{1}));
        QVERIFY(!channel->isMessagesPending());
        QCOMPARE(world.pageRequests(),
                 QStringList{"first_unread/25/25/true/[{\"operator\":\"channel\",\"operand\":5},"
                             "{\"operator\":\"topic\",\"operand\":\"lunch\"}]"});

        world.server.clearRequests();
        channel->open(5, QString(), -1, 7);
        QTRY_COMPARE(loadedIds(channel->state()), (QList<qint64>{1, 2}));
        QCOMPARE(world.pageRequests(),
                 QStringList{"first_unread/25/25/true/[{\"operator\":\"channel\",\"operand\":5}]"});
    }

    // Subscribers that fail to load leave the channel open with its messages; a channel that
    // fails to load opens nothing, and the next opening tries again.
    void failuresOfTheChannel() {
        ConversationWorld world;
        world.addChannel(6, QStringLiteral("quiet"), {});
        {
            std::lock_guard lock(world.mutex);
            world.subscribers.remove(6);
        }
        world.add(ServerMessage::channel(1, 6, "a"));
        auto channel = world.channel();
        await(channel->getInitialData(std::nullopt, 6, std::nullopt, kMe));
        QCOMPARE(channel->title(), QStringLiteral("quiet"));
        QVERIFY(channel->channelMembers().isEmpty());
        QCOMPARE(loadedIds(channel->state()), QList<qint64>{1});

        await(channel->getInitialData(std::nullopt, 8, std::nullopt));
        QCOMPARE(channel->title(), QString());
        QVERIFY(channel->state().messages.isEmpty());
        QCOMPARE(world.pageRequests().size(), 1);
        world.addChannel(8, QStringLiteral("late"), {kMe});
        channel->openChannel(8, {});
        QTRY_COMPARE(channel->title(), QStringLiteral("late"));
        QCOMPARE(channel->channelMembers(), QVariantList{1.0});
    }

    // The header's member count: the server's, else the subscribers listed, else none; the
    // channel opens with its messages whichever the server gives.
    void memberCountFromServerOrSubscribers_data() {
        QTest::addColumn<qint64>("given");  // the answer's subscriber_count; -1: left out
        QTest::addColumn<bool>("listed");   // the subscribers load
        QTest::addColumn<double>("shown");  // -1: no count
        QTest::newRow("counted by the server") << qint64(12) << true << 12.0;
        QTest::newRow("counted by the server, no subscribers") << qint64(12) << false << 12.0;
        QTest::newRow("no count: the subscribers") << qint64(-1) << true << 4.0;
        QTest::newRow("neither") << qint64(-1) << false << -1.0;
    }

    void memberCountFromServerOrSubscribers() {
        QFETCH(qint64, given);
        QFETCH(bool, listed);
        QFETCH(double, shown);
        ConversationWorld world;
        world.addChannel(5, QStringLiteral("general"), {9, 4, 7, 11});
        {
            std::lock_guard lock(world.mutex);
            world.subscriberCounts.insert(5,
                                          given >= 0 ? std::optional<qint64>(given) : std::nullopt);
            if (!listed) world.subscribers.remove(5);
        }
        world.add(ServerMessage::channel(1, 5, "lunch"));
        auto channel = world.channel();
        QCOMPARE(channel->subscriberCount(), -1.0);

        await(channel->getInitialData(std::nullopt, 5, QStringLiteral("lunch"), kMe));
        QVERIFY(channel->channelLoaded());
        QCOMPARE(channel->channelName(), QStringLiteral("general"));
        QCOMPARE(loadedIds(channel->state()), QList<qint64>{1});
        QCOMPARE(channel->subscriberCount(), shown);
    }

    // The answers for a channel left before they came do not replace the one open now.
    void aLateChannelAnswerIsDropped() {
        ConversationWorld world;
        world.addChannel(5, QStringLiteral("slow"), {5});
        world.addChannel(6, QStringLiteral("quick"), {6});
        world.add(ServerMessage::channel(1, 5, "a"));
        world.add(ServerMessage::channel(2, 6, "b"));
        world.pageDelay = [](const QString& narrow) { return narrow.contains(":5,") ? 400 : 0; };
        auto channel = world.channel();
        channel->openChannel(5, {});
        QTRY_COMPARE(world.pageRequests().size(), 1);
        channel->openChannel(6, {});
        QTRY_COMPARE(loadedIds(channel->state()), QList<qint64>{2});
        QTest::qWait(700);
        QCOMPARE(channel->title(), QStringLiteral("quick"));
        QCOMPARE(channel->channelMembers(), QVariantList{6.0});
        QCOMPARE(loadedIds(channel->state()), QList<qint64>{2});
    }

    // Messages of the open channel match by its id, so a renamed channel keeps receiving; a
    // topic matches as the server compares topics.
    void liveMessagesByChannelIdAndTopic_data() {
        QTest::addColumn<QString>("openTopic");
        QTest::addColumn<ServerMessage>("message");
        QTest::addColumn<bool>("appended");
        ServerMessage renamed = ServerMessage::channel(10, 5, "lunch");
        renamed.channelName = QStringLiteral("renamed");
        QTest::newRow("renamed channel, whole") << QString() << renamed << true;
        QTest::newRow("renamed channel, topic") << QStringLiteral("lunch") << renamed << true;
        QTest::newRow("topic in other case")
            << QStringLiteral("Lunch") << ServerMessage::channel(10, 5, "LUNCH") << true;
        QTest::newRow("another topic")
            << QStringLiteral("lunch") << ServerMessage::channel(10, 5, "dinner") << false;
        QTest::newRow("another topic, whole channel")
            << QString() << ServerMessage::channel(10, 5, "dinner") << true;
        ServerMessage sameName = ServerMessage::channel(10, 6, "lunch");
        sameName.channelName = QStringLiteral("general");
        QTest::newRow("another channel of the same name") << QString() << sameName << false;
        QTest::newRow("a direct message")
            << QString() << ServerMessage::direct(10, 7, {kMe, 7}) << false;
    }
    void liveMessagesByChannelIdAndTopic() {
        QFETCH(QString, openTopic);
        QFETCH(ServerMessage, message);
        QFETCH(bool, appended);
        ConversationWorld world;
        world.addChannel(5, QStringLiteral("general"), {kMe});
        world.add(ServerMessage::channel(1, 5, "lunch"));
        auto channel = world.channel();
        await(channel->getInitialData(
            std::nullopt, 5,
            openTopic.isEmpty() ? std::nullopt : std::optional<QString>(openTopic)));
        Q_EMIT world.events()->messageEventsStream(message.event(world.organizationId));
        QCOMPARE(channel->state().messages.size(), appended ? 2 : 1);
    }

    // The open topic moved as a whole: the conversation follows it and keeps receiving under
    // the new name; a single message moved away leaves the list.
    void topicMoveKeepsEventsFlowing() {
        ConversationWorld world;
        world.addChannel(5, QStringLiteral("general"), {kMe});
        for (qint64 id = 1; id <= 4; ++id) world.add(ServerMessage::channel(id, 5, "Lunch"));
        auto channel = world.channel();
        QAbstractItemModelTester tester(channel->messagesModel(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        await(channel->getInitialData(std::nullopt, 5, QStringLiteral("Lunch")));
        const qint64 org = world.organizationId;

        Q_EMIT world.events()->updateMessageEventsStream(
            moveEvent(org, {4}, 5, "lunch", "side", "change_one"));
        QCOMPARE(loadedIds(channel->state()), (QList<qint64>{1, 2, 3}));
        QCOMPARE(channel->topicName(), QStringLiteral("Lunch"));

        Q_EMIT world.events()->updateMessageEventsStream(
            moveEvent(org, {1, 2, 3}, 5, "lunch", "Dinner", "change_all"));
        QCOMPARE(channel->topicName(), QStringLiteral("Dinner"));
        QCOMPARE(loadedIds(channel->state()), (QList<qint64>{1, 2, 3}));
        const ConversationMessagesModel& model = *channel->messagesModel();
        QCOMPARE(model.data(model.index(0), ConversationMessagesModel::SubjectRole).toString(),
                 QStringLiteral("Dinner"));
        QCOMPARE(channel->state().messages.constFirst().content.toString(),
                 QStringLiteral("<p>m1</p>"));

        Q_EMIT world.events()->messageEventsStream(
            ServerMessage::channel(20, 5, "dinner").event(org));
        Q_EMIT world.events()->messageEventsStream(
            ServerMessage::channel(21, 5, "Lunch").event(org));
        QCOMPARE(loadedIds(channel->state()), (QList<qint64>{1, 2, 3, 20}));

        world.server.clearRequests();
        await(channel->loadMorePrevMessages());
        QCOMPARE(world.pageRequests().size(), 0);  // the oldest was loaded already
        channel->send(QStringLiteral("after the move"));
        QTRY_COMPARE(world.requestsTo("POST", "/api/v1/messages").size(), 1);
        QCOMPARE(world.requestsTo("POST", "/api/v1/messages").constFirst().formValue("topic"),
                 QStringLiteral("Dinner"));
    }
};

CORVALUND_TEST(ChannelChatStateTest)
#include "channel_chat_state_test.moc"
