// The starred, mentions and reactions lists over the real road to a fake server that filters
// pages by narrow as the server does; live events go on the hub's signals.

#include <QSignalSpy>
#include <QTest>

#include "conversation_world.h"
#include "features/mentions/mentions_cubit.h"
#include "features/reactions/reactions_cubit.h"
#include "features/starred/starred_cubit.h"
#include "test_registry.h"

using test_support::await;

namespace {
enum class Kind { starred, mentions, reactions };

std::unique_ptr<ActivityMessagesCubit> listOf(const ConversationWorld& world, Kind kind) {
    auto load = std::make_shared<GetMessagesUseCase>(world.messagesRepository);
    switch (kind) {
        case Kind::starred:
            return std::make_unique<StarredCubit>(world.hub, load);
        case Kind::mentions:
            return std::make_unique<MentionsCubit>(load, world.hub);
        case Kind::reactions:
            return std::make_unique<ReactionsCubit>(load);
    }
    return nullptr;
}

// A message that the list of that kind finds, sent by `sender`.
ServerMessage matching(Kind kind, qint64 id, qint64 sender = 11) {
    ServerMessage message = ServerMessage::channel(id, 5, QStringLiteral("general"));
    message.senderId = sender;
    if (kind == Kind::starred) message.flags << QStringLiteral("starred");
    if (kind == Kind::mentions) message.flags << QStringLiteral("mentioned");
    if (kind == Kind::reactions)
        message.reactions = QJsonArray{QJsonObject{{"emoji_name", "smile"},
                                                   {"emoji_code", "1f604"},
                                                   {"reaction_type", "unicode_emoji"},
                                                   {"user_id", 7}}};
    return message;
}

QList<qint64> idsOf(const ActivityMessagesCubit& list) {
    QList<qint64> ids;
    for (const MessageEntity& message : list.messages()) ids.append(message.id);
    return ids;
}

UpdateMessageFlagsEventEntity flagEvent(qint64 organization, UpdateMessageFlagsOp op,
                                        MessageFlag flag, QList<qint64> ids) {
    UpdateMessageFlagsEventEntity event;
    event.organizationId = organization;
    event.op = op;
    event.flag = flag;
    event.messages = std::move(ids);
    return event;
}
}  // namespace

Q_DECLARE_METATYPE(Kind)

class ActivityListsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void lists_data() {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("narrow");
        QTest::newRow("starred") << Kind::starred << R"([{"operator":"is","operand":"starred"}])";
        QTest::newRow("mentions") << Kind::mentions
                                  << R"([{"operator":"is","operand":"mentioned"}])";
        QTest::newRow("reactions")
            << Kind::reactions
            << R"([{"operator":"has","operand":"reaction"},{"operator":"sender","operand":1}])";
    }

    // 150 matching messages among others: the newest with the hundred before it, then the rest
    // before the oldest of them with that one again (listed once); then nothing more is asked.
    void pagesOldestFirst_data() { lists_data(); }
    void pagesOldestFirst() {
        QFETCH(Kind, kind);
        QFETCH(QString, narrow);
        ConversationWorld world;
        for (qint64 id = 1; id <= 150; ++id) {
            world.add(matching(kind, 2 * id, kMe));
            world.add(ServerMessage::channel(2 * id + 1, 5, QStringLiteral("general")));
        }
        auto list = listOf(world, kind);
        await(list->getMessages(kMe));
        QCOMPARE(idsOf(*list), [] {
            QList<qint64> ids;
            for (qint64 id = 50; id <= 150; ++id) ids.append(2 * id);
            return ids;
        }());
        QCOMPARE(list->lastMessageId(), std::optional<qint64>(100));
        QVERIFY(!list->isAllLoaded());
        QCOMPARE(world.pageRequests(), QStringList{"newest/100/0/true/" + narrow});
        QCOMPARE(world.server.lastRequest().queryValue("apply_markdown"), QStringLiteral("true"));

        QSignalSpy changes(list.get(), &ActivityMessagesCubit::stateChanged);
        QCoro::Task<> older = list->loadMoreMessages(kMe);
        QVERIFY(list->isLoadingMore());
        await(std::move(older));
        QVERIFY(!list->isLoadingMore());
        QCOMPARE(list->messages().size(), 150);
        QCOMPARE(list->lastMessageId(), std::optional<qint64>(2));
        QVERIFY(list->isAllLoaded());
        QCOMPARE(world.pageRequests().last(), "100/100/0/true/" + narrow);
        QCOMPARE(list->messagesModel()->rowCount(), 150);

        changes.clear();
        await(list->loadMoreMessages(kMe));
        QCOMPARE(world.pageRequests().size(), 2);
        QCOMPARE(changes.count(), 0);
    }

    // Fewer than a page: not all loaded yet; the next page is the anchor alone, listed once,
    // and ends the list. With nothing matching the list stays as it started.
    void shortAndEmptyLists_data() { lists_data(); }
    void shortAndEmptyLists() {
        QFETCH(Kind, kind);
        QFETCH(QString, narrow);
        ConversationWorld world;
        world.add(ServerMessage::channel(1, 5, QStringLiteral("general")));
        auto empty = listOf(world, kind);
        await(empty->getMessages(kMe));
        QVERIFY(empty->firstLoadDone());
        QVERIFY(empty->messages().isEmpty());
        QCOMPARE(empty->lastMessageId(), std::nullopt);

        for (qint64 id : {3, 5, 7}) world.add(matching(kind, id, kMe));
        auto list = listOf(world, kind);
        await(list->getMessages(kMe));
        QCOMPARE(idsOf(*list), (QList<qint64>{3, 5, 7}));
        QVERIFY(!list->isAllLoaded());
        await(list->loadMoreMessages(kMe));
        QCOMPARE(idsOf(*list), (QList<qint64>{3, 5, 7}));
        QVERIFY(list->isAllLoaded());
        QCOMPARE(world.pageRequests().last(), "3/100/0/true/" + narrow);
    }

    // A failed older page leaves the list, clears the loading mark and is asked again.
    void failedOlderPageIsAskedAgain() {
        ConversationWorld world;
        for (qint64 id = 1; id <= 3; ++id) world.add(matching(Kind::reactions, id, kMe));
        auto list = listOf(world, Kind::reactions);
        await(list->getMessages(kMe));
        world.server.on("GET", "/api/v1/messages",
                        FakeResponse::error(500, QStringLiteral("Server down")));
        await(list->loadMoreMessages(kMe));
        QCOMPARE(idsOf(*list), (QList<qint64>{1, 2, 3}));
        QVERIFY(!list->isLoadingMore());
        QVERIFY(!list->isAllLoaded());
        await(list->loadMoreMessages(kMe));
        const QList<RecordedRequest> asked = world.requestsTo("GET", "/api/v1/messages");
        QCOMPARE(asked.size(), 3);
        QCOMPARE(asked[1].queryValue("anchor"), QStringLiteral("1"));
        QCOMPARE(asked[2].queryValue("anchor"), QStringLiteral("1"));
    }

    // Without a loaded profile the reactions list asks for sender -1 and finds nothing.
    void reactionsWithoutAProfile() {
        ConversationWorld world;
        world.add(matching(Kind::reactions, 4, kMe));
        auto list = listOf(world, Kind::reactions);
        await(list->getMessages(-1));
        QVERIFY(list->messages().isEmpty());
        QVERIFY(world.pageRequests().first().endsWith(R"({"operator":"sender","operand":-1}])"));
    }

    // A star taken away elsewhere leaves the message listed without it; one given to a message
    // not loaded fetches nothing; other flags and other organizations change nothing.
    void starsFollowTheirEvents() {
        ConversationWorld world;
        for (qint64 id : {3, 5}) world.add(matching(Kind::starred, id));
        auto list = listOf(world, Kind::starred);
        await(list->getMessages());
        world.server.clearRequests();
        const auto starredOf = [&](qint64 id) {
            for (const MessageEntity& message : list->messages())
                if (message.id == id)
                    return message.flags.value_or(QStringList()).contains("starred");
            return false;
        };
        const qint64 org = world.organizationId;
        Q_EMIT world.events()->messageFlagsEventsStream(flagEvent(
            world.otherOrganizationId, UpdateMessageFlagsOp::remove, MessageFlag::starred, {5}));
        QVERIFY(starredOf(5));
        Q_EMIT world.events()->messageFlagsEventsStream(
            flagEvent(org, UpdateMessageFlagsOp::add, MessageFlag::read, {3, 5}));
        Q_EMIT world.events()->messageFlagsEventsStream(
            flagEvent(org, UpdateMessageFlagsOp::remove, MessageFlag::starred, {9, 5}));
        QCOMPARE(idsOf(*list), (QList<qint64>{3, 5}));
        QVERIFY(!starredOf(5));
        QVERIFY(starredOf(3));
        QCOMPARE(list->messagesModel()->index(0).data(ConversationMessagesModel::IsStarredRole),
                 QVariant(false));
        Q_EMIT world.events()->messageFlagsEventsStream(
            flagEvent(org, UpdateMessageFlagsOp::add, MessageFlag::starred, {5, 8}));
        QCOMPARE(idsOf(*list), (QList<qint64>{3, 5}));
        QVERIFY(starredOf(5));
        QCOMPARE(world.server.requestCount(), 0);
    }

    // A new message that mentions the user joins at the newest end, once; one of another
    // organization or without the mention does not.
    void mentionsArriveLive() {
        ConversationWorld world;
        for (qint64 id : {3, 5}) world.add(matching(Kind::mentions, id));
        auto list = listOf(world, Kind::mentions);
        await(list->getMessages());
        const ServerMessage mention = matching(Kind::mentions, 20);
        Q_EMIT world.events()->messageEventsStream(mention.event(world.otherOrganizationId));
        Q_EMIT world.events()->messageEventsStream(
            ServerMessage::channel(21, 5, QStringLiteral("general")).event(world.organizationId));
        Q_EMIT world.events()->messageEventsStream(mention.event(world.organizationId));
        Q_EMIT world.events()->messageEventsStream(mention.event(world.organizationId));
        QCOMPARE(idsOf(*list), (QList<qint64>{3, 5, 20}));
        QCOMPARE(list->messagesModel()->index(0).data(ConversationMessagesModel::IdRole),
                 QVariant(20.0));
        // Live ones stay through an older page.
        await(list->loadMoreMessages());
        QCOMPARE(idsOf(*list), (QList<qint64>{3, 5, 20}));
    }

    // A page answered after the user moved to another organization is not shown there.
    void pageOfTheOrganizationLeftIsDropped() {
        ConversationWorld world;
        world.add(matching(Kind::starred, 3));
        world.pageDelay = [](const QString&) { return 300; };
        auto list = listOf(world, Kind::starred);
        QCoro::Task<> loading = list->getMessages();
        QTRY_COMPARE(world.pageRequests().size(), 1);
        AppConstants::selectedOrganizationId = world.otherOrganizationId;
        await(std::move(loading));
        QVERIFY(list->messages().isEmpty());
        QVERIFY(list->firstLoadDone());
    }

    // Closed with its screen: events reach it no more.
    void closedListHearsNothing() {
        ConversationWorld world;
        auto list = listOf(world, Kind::mentions);
        await(list->getMessages());
        list->close();
        Q_EMIT world.events()->messageEventsStream(
            matching(Kind::mentions, 20).event(world.organizationId));
        QVERIFY(list->messages().isEmpty());
    }
};

CORVALUND_TEST(ActivityListsTest)
#include "activity_lists_test.moc"
