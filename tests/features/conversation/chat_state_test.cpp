/*
 * Drives a conversation's state holder against a fake server and checks both what it asks for and
 * what it then shows. A test builds its own ConversationWorld, usually fills it with messages,
 * takes a chat from it and opens that chat; after that it pages through the chat's methods or
 * emits live events on the world's streams. Outcomes are read from the recorded requests, from the
 * state's message list, which runs oldest first, and from the model's rows, which run newest
 * first. Messages added after the opening reach the chat only through a later page or an event.
 */
#include <QSignalSpy>
#include <QTest>

#include "conversation_world.h"
#include "test_registry.h"

using test_support::await;

namespace {
// Turns the state's oldest-first ids into the model's row order, where row 0 is the newest
// message. The list is taken by value, so the caller's copy keeps its order.
QList<qint64> reversed(QList<qint64> ids) {
    std::reverse(ids.begin(), ids.end());
    return ids;
}

// Builds a typing event for a direct conversation. The recipients are the full member list, the
// sender included, because that list is what ties the event to a conversation; a channel event is
// made by overriding the type afterwards.
TypingEventEntity typing(qint64 organizationId, TypingEventOp op, qint64 sender,
                         QList<qint64> recipients) {
    TypingEventEntity event;
    event.organizationId = organizationId;
    event.op = op;
    event.sender.userId = sender;
    event.messageType = TypingMessageType::direct;
    event.recipientIds = std::move(recipients);
    return event;
}
}  // namespace

// The direct and group conversation holder over the fake server: opening, paging, live
// messages, typing and read marks.
class ChatStateTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The number of ids decides how members are fetched: one other person costs a user and a
    // presence request, oneself a user request alone, and three members a single request for the
    // user list.
    void members_data() {
        QTest::addColumn<QList<qint64>>("userIds");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<QString>("shown");
        QTest::newRow("one other user, with presence")
            << QList<qint64>{kMe, 7} << QStringList{"/api/v1/users/7", "/api/v1/users/7/presence"}
            << "User 7 active";
        QTest::newRow("oneself") << QList<qint64>{kMe} << QStringList{"/api/v1/users/1"}
                                 << "User 1 idle";
        QTest::newRow("a group") << QList<qint64>{kMe, 7, 8} << QStringList{"/api/v1/users"}
                                 << "User 1, User 7, User 8";
    }
    // The members load before the first page is asked for.
    void members() {
        QFETCH(QList<qint64>, userIds);
        QFETCH(QStringList, asked);
        QFETCH(QString, shown);
        ConversationWorld world;
        auto chat = world.chat();
        await(chat->getInitialData(std::nullopt, kMe, userIds));

        QStringList paths;
        // The whole path list is compared in order, so a page request sent before the members were
        // loaded would fail here, as would an extra request.
        for (const RecordedRequest& r : world.server.requests()) paths.append(r.path);
        QCOMPARE(paths, asked + QStringList{"/api/v1/messages"});
        QString members;
        // One person, oneself included, lands in userEntity and a group in groupUsers. If neither
        // were set, the text would stay empty and match no row.
        if (chat->state().userEntity) {
            members = chat->state().userEntity->fullName + QLatin1Char(' ') +
                      toWire(chat->state().userEntity->presenceStatus);
        } else {
            QStringList names;
            for (const DmUserEntity& user :
                 chat->state().groupUsers.value_or(QList<DmUserEntity>()))
                names.append(user.fullName);
            members = names.join(QStringLiteral(", "));
        }
        QCOMPARE(members, shown);
    }

    // The first page around a focused message, else the newest; older and newer pages exclude
    // their anchors.
    void pageRequests() {
        ConversationWorld world;
        for (qint64 id = 1; id <= 100; ++id) world.add(ServerMessage::direct(id, 7, {kMe, 7}));
        auto chat = world.chat();
        // Anchor 50 with 25 messages on either side gives 25 to 75, the anchor included, so 51
        // messages.
        await(chat->getInitialData(50, kMe, {kMe, 7}));
        QCOMPARE(loadedIds(chat->state()), range(25, 75));
        await(chat->loadMorePrevMessages());
        await(chat->loadMoreNextMessages());
        // The jump to the newest replaces the list instead of extending it: after paging had
        // reached both ends, only 75 to 100 remain.
        await(chat->getMessages(kMe));
        const QString dm = QStringLiteral("[{\"operator\":\"dm\",\"operand\":[1,7]}]");
        // A recorded request reads anchor/before/after/anchor included/narrow. The older page
        // starts from 25, the lowest loaded id, and the newer one from 75, the highest; both leave
        // out the anchor because it is already loaded.
        QCOMPARE(world.pageRequests(),
                 (QStringList{"50/25/25/true/" + dm, "25/25/0/false/" + dm, "75/0/25/false/" + dm,
                              "newest/25/0/true/" + dm}));
        QCOMPARE(loadedIds(chat->state()), range(75, 100));
        QVERIFY(chat->state().isFoundNewestMessage);
        QCOMPARE(chat->state().firstMessageId, std::optional<qint64>(75));
    }

    void opensWhereUnreadMessagesBegin_data() {
        QTest::addColumn<qint64>("firstUnread");
        QTest::addColumn<qint64>("given");  // -1: none
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QList<qint64>>("loaded");
        QTest::addColumn<qint64>("unreadStart");
        // 25 messages on either side of 31 give 6 to 56. With the position handed in by the
        // caller, unreadStartId stays at -1.
        QTest::newRow("given by the chat list")
            << qint64(31) << qint64(31) << "31/25/25/true" << range(6, 56) << qint64(-1);
        // Here the server picks the anchor, and the id it found, 31, is reported through
        // unreadStartId.
        QTest::newRow("not known: where the server finds them")
            << qint64(31) << qint64(-1) << "first_unread/25/25/true" << range(6, 56) << qint64(31);
        // The request is the same as in the row above; with nothing unread the answer is the
        // newest page, 75 to 100, and no unread start.
        QTest::newRow("nothing unread: the newest")
            << qint64(0) << qint64(-1) << "first_unread/25/25/true" << range(75, 100) << qint64(-1);
    }
    // Sixty unread messages after forty read ones: the first page is the one around the oldest
    // unread message, however the opening learnt where that is; the newest page when nothing
    // is unread. Only an opening looks for the unread ones: the jump to the newest does not.
    void opensWhereUnreadMessagesBegin() {
        QFETCH(qint64, firstUnread);
        QFETCH(qint64, given);
        ConversationWorld world;
        for (qint64 id = 1; id <= 100; ++id) {
            ServerMessage message = ServerMessage::direct(id, 7, {kMe, 7});
            // Empty flags make a message unread. The check for a positive firstUnread matters
            // because 0 means none: without it, id >= 0 would hold for all hundred messages and
            // turn them unread.
            if (firstUnread > 0 && id >= firstUnread) message.flags.clear();
            world.add(message);
        }
        auto chat = world.chat();
        await(chat->getInitialData(given < 0 ? std::nullopt : std::optional<qint64>(given), kMe,
                                   {kMe, 7}));
        const QString dm = QStringLiteral("[{\"operator\":\"dm\",\"operand\":[1,7]}]");
        QFETCH(QString, asked);
        QCOMPARE(world.pageRequests(), QStringList{asked + "/" + dm});
        QTEST(loadedIds(chat->state()), "loaded");
        // QTEST needs the actual value in the column's own type, hence the conversion to qint64.
        QTEST(qint64(chat->unreadStartId()), "unreadStart");

        // Forgets the opening's request, so the next comparison sees the jump alone.
        world.server.clearRequests();
        await(chat->getMessages(kMe));
        QCOMPARE(world.pageRequests(), QStringList{"newest/25/0/true/" + dm});
        // The jump also drops the unread start found by the opening, so the 31 of the second row
        // is back to -1.
        QCOMPARE(chat->unreadStartId(), -1.0);
    }

    // Chat A's first page arrives after chat B opened: it is dropped, B stays.
    void aLatePageOfAnEarlierChatIsDropped() {
        ConversationWorld world;
        world.add(ServerMessage::direct(1, 8, {kMe, 8}));
        world.add(ServerMessage::direct(2, 7, {kMe, 7}));
        // Only a narrow ending in member 8 is held back, for 400 ms; chat B's narrow ends in "7]"
        // and is answered without delay.
        world.pageDelay = [](const QString& narrow) { return narrow.contains("8]") ? 400 : 0; };
        auto chat = world.chat();
        // The opening is not awaited. Waiting until its page request is recorded makes sure that
        // chat A has an answer outstanding when B opens; otherwise there might be no late page to
        // drop.
        chat->open(-1, kMe, {double(kMe), 8.0});
        QTRY_COMPARE(world.pageRequests().size(), 1);
        await(chat->getInitialData(std::nullopt, kMe, {kMe, 7}));
        QCOMPARE(loadedIds(chat->state()), QList<qint64>{2});
        // 700 ms outlasts the 400 ms delay, so A's page has had time to arrive before the list and
        // the rows are checked again.
        QTest::qWait(700);
        QCOMPARE(loadedIds(chat->state()), QList<qint64>{2});
        QCOMPARE(rowIds(*chat->messagesModel()), QList<qint64>{2});
    }

    // Opened at a focused message: a live message waits for paging to reach it, and paging
    // forward brings every message once, in order.
    void liveMessageBeyondTheLoadedPages() {
        ConversationWorld world;
        for (qint64 id = 1; id <= 100; ++id) world.add(ServerMessage::direct(id, 7, {kMe, 7}));
        auto chat = world.chat();
        // The tester watches the model from before the first load and fails the test when row
        // signals and contents disagree.
        QAbstractItemModelTester tester(chat->messagesModel(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        await(chat->getInitialData(40, kMe, {kMe, 7}));
        const ServerMessage live = ServerMessage::direct(101, 7, {kMe, 7});
        // The message goes into the server as well as into an event, so that paging can find it
        // later.
        world.add(live);
        Q_EMIT world.events()->messageEventsStream(live.event(world.organizationId));
        // The loaded page ends at 65. Appending 101 now would leave a hole from 66 to 100, so the
        // list must not change yet.
        QCOMPARE(loadedIds(chat->state()), range(15, 65));
        while (!chat->state().isFoundNewestMessage) await(chat->loadMoreNextMessages());
        // Two pages of up to 25 close the gap, 66 to 90 and 91 to 101. Message 101 was announced
        // live and also fetched, yet may appear only once.
        QCOMPARE(loadedIds(chat->state()), range(15, 101));
        QCOMPARE(rowIds(*chat->messagesModel()), reversed(range(15, 101)));

        // Now that the newest are here, the next one is appended at once.
        const ServerMessage next = ServerMessage::direct(102, kMe, {kMe, 7});
        // The same event is sent twice to show that a repeated id is ignored: 15 to 102 is 88
        // messages, not 89.
        Q_EMIT world.events()->messageEventsStream(next.event(world.organizationId));
        Q_EMIT world.events()->messageEventsStream(next.event(world.organizationId));
        QCOMPARE(loadedIds(chat->state()).last(), 102);
        QCOMPARE(chat->state().messages.size(), 88);
    }

    // The open conversation has members 1, 7 and 8. A direct message belongs to it only when its
    // members are exactly these, in any order, and it comes from the same organization.
    void liveMessagesThatDoNotBelong_data() {
        QTest::addColumn<ServerMessage>("message");
        QTest::addColumn<bool>("otherOrganization");
        QTest::addColumn<bool>("appended");
        QTest::newRow("same members in another order")
            << ServerMessage::direct(50, 8, {8, 7, kMe}) << false << true;
        QTest::newRow("a member missing")
            << ServerMessage::direct(50, 8, {8, kMe}) << false << false;
        QTest::newRow("an extra member")
            << ServerMessage::direct(50, 8, {8, 7, 9, kMe}) << false << false;
        QTest::newRow("a channel message")
            << ServerMessage::channel(50, 5, "general") << false << false;
        QTest::newRow("another organization")
            << ServerMessage::direct(50, 8, {kMe, 7, 8}) << true << false;
    }
    void liveMessagesThatDoNotBelong() {
        QFETCH(ServerMessage, message);
        QFETCH(bool, otherOrganization);
        QFETCH(bool, appended);
        ConversationWorld world;
        world.add(ServerMessage::direct(1, 7, {kMe, 7, 8}));
        auto chat = world.chat();
        await(chat->getInitialData(std::nullopt, kMe, {kMe, 7, 8}));
        // The result is checked right after the emit, without waiting, so the event has to be
        // handled synchronously. The list starts with one message and grows to two only for a
        // fitting one.
        Q_EMIT world.events()->messageEventsStream(
            message.event(otherOrganization ? world.otherOrganizationId : world.organizationId));
        QCOMPARE(chat->state().messages.size(), appended ? 2 : 1);
    }

    // While the connection was down: paging forward from the newest loaded message brings the
    // read messages too (one's own from another device), in id order.
    void catchUpKeepsIdOrder() {
        ConversationWorld world;
        for (qint64 id = 1; id <= 30; ++id) world.add(ServerMessage::direct(id, 7, {kMe, 7}));
        auto chat = world.chat();
        await(chat->getInitialData(std::nullopt, kMe, {kMe, 7}));
        // Odd ids are one's own messages, and only multiples of 3 are unread: 33, 36 and 39. A
        // catch-up that fetched unread messages alone would bring three of the ten.
        for (qint64 id = 31; id <= 40; ++id) {
            ServerMessage missed = ServerMessage::direct(id, id % 2 ? kMe : 7, {kMe, 7});
            if (id % 3 == 0) missed.flags.clear();
            world.add(missed);
        }
        world.server.clearRequests();
        await(chat->getUnreadMessages());
        QCOMPARE(world.pageRequests().size(), 1);
        // The request starts after 30, the newest loaded id, leaves that message out, asks for
        // nothing older and for up to 5000 newer ones.
        QVERIFY(world.pageRequests().constFirst().startsWith(QStringLiteral("30/0/5000/false/")));
        // The opening loaded 5 to 30, the newest message and 25 before it; the catch-up adds 31 to
        // 40 without a gap.
        QCOMPARE(loadedIds(chat->state()), range(5, 40));
        QCOMPARE(rowIds(*chat->messagesModel()), reversed(range(5, 40)));
        QCOMPARE(chat->state().lastMessageId, std::optional<qint64>(40));
    }

    // A new queue of the conversation's organization: what reached the server after the newest
    // loaded message joins the list in id order and once (a live copy that came first stays),
    // and nothing is marked read. Other reports ask for nothing.
    void aNewQueueCatchesUpTheConversation() {
        ConversationWorld world;
        for (qint64 id = 1; id <= 30; ++id) world.add(ServerMessage::direct(id, 7, {kMe, 7}));
        auto chat = world.chat();
        await(chat->getInitialData(std::nullopt, kMe, {kMe, 7}));
        const QList<qint64> loaded = loadedIds(chat->state());
        QCOMPARE(loaded.last(), 30);
        for (qint64 id = 31; id <= 33; ++id) {
            ServerMessage missed = ServerMessage::direct(id, 7, {kMe, 7});
            missed.flags.clear();
            world.add(missed);
        }
        // Belongs to another conversation and has the highest id, so it would show up at the end
        // if the catch-up were not narrowed to this chat.
        world.add(ServerMessage::direct(34, 8, {kMe, 8}));
        world.server.clearRequests();
        const qint64 org = world.organizationId;
        // Three reports that must not start a catch-up: a new queue of another organization, then
        // an active and an inactive report for this one, both with false in the third field. Only
        // true there, together with this organization, counts as a new queue.
        Q_EMIT world.hub->connectionStatusStream(
            ConnectionEntity{world.otherOrganizationId, ConnectionStatus::active, true, {}});
        Q_EMIT world.hub->connectionStatusStream(
            ConnectionEntity{org, ConnectionStatus::active, false, {}});
        Q_EMIT world.hub->connectionStatusStream(
            ConnectionEntity{org, ConnectionStatus::inactive, false, {}});
        // Gives a wrongly started request time to be recorded before the list of requests is
        // checked for being empty.
        QTest::qWait(50);
        QVERIFY(world.pageRequests().isEmpty());

        Q_EMIT world.hub->connectionStatusStream(
            ConnectionEntity{org, ConnectionStatus::active, true, {}});
        // This copy of 33 is emitted straight after the report, before the event loop can deliver
        // the page. Its different content shows later which of the two copies was kept.
        ServerMessage live = ServerMessage::direct(33, 7, {kMe, 7});
        live.flags.clear();
        live.content = QStringLiteral("<p>live copy</p>");
        Q_EMIT world.events()->messageEventsStream(live.event(org));
        const QList<qint64> expected = loaded + QList<qint64>{31, 32, 33};
        // Message 33 is already in the list when the page arrives, so 31 and 32 have to go in
        // before it and the fetched 33 has to be skipped.
        QTRY_COMPARE(loadedIds(chat->state()), expected);
        QCOMPARE(rowIds(*chat->messagesModel()), reversed(expected));
        QCOMPARE(chat->state().messages.constLast().content, QStringLiteral("<p>live copy</p>"));
        QCOMPARE(world.pageRequests().size(), 1);
        QVERIFY(world.pageRequests().constFirst().startsWith(QStringLiteral("30/0/5000/false/")));
        QVERIFY(chat->isFoundNewestMessage());
        // Waits past the read-mark delay with 200 ms to spare, so that a mark scheduled by the
        // catch-up would have been sent by now.
        QTest::qWait(ChatCubitMixin::markAsReadDelayMs + 200);
        QVERIFY(world.requestsTo("POST", "/api/v1/messages/flags").isEmpty());
    }

    // A new queue while the first page is on its way: the catch-up follows the page, from its
    // newest message.
    void aNewQueueDuringTheFirstPage() {
        ConversationWorld world;
        for (qint64 id = 1; id <= 10; ++id) world.add(ServerMessage::direct(id, 7, {kMe, 7}));
        world.pageDelay = [](const QString&) { return 300; };
        auto chat = world.chat();
        // The pending opening is kept and awaited further down, so the new queue can be reported
        // while the first page is still held back for 300 ms.
        auto opening = chat->getInitialData(std::nullopt, kMe, {kMe, 7});
        QTRY_COMPARE(world.pageRequests().size(), 1);
        Q_EMIT world.hub->connectionStatusStream(
            ConnectionEntity{world.organizationId, ConnectionStatus::active, true, {}});
        // Added while the page is pending, so that page may end at 10 or already at 11. The
        // catch-up has to start from whichever came last, and both anchors are accepted below.
        world.add(ServerMessage::direct(11, 7, {kMe, 7}));
        await(std::move(opening));
        QTRY_COMPARE(loadedIds(chat->state()).constLast(), 11);
        // One request for the page and one for the catch-up; a catch-up started before the page
        // arrived would have had no newest message to start from.
        QCOMPARE(world.pageRequests().size(), 2);
        QVERIFY(world.pageRequests().at(1).startsWith(QStringLiteral("10/0/5000/false/")) ||
                world.pageRequests().at(1).startsWith(QStringLiteral("11/0/5000/false/")));
    }

    // Typing shows only when it is typed in this conversation.
    void typingOfThisConversationOnly() {
        ConversationWorld world;
        auto chat = world.chat();
        await(chat->getInitialData(std::nullopt, kMe, {kMe, 7}));
        const qint64 org = world.organizationId;
        // Three events from user 7 that must leave this chat alone: a group with the additional
        // member 8, a channel topic, and the same two members in another organization. A value of
        // -1 means that nobody is typing.
        Q_EMIT world.events()->typingEventsStream(
            typing(org, TypingEventOp::start, 7, {kMe, 7, 8}));
        TypingEventEntity inChannel = typing(org, TypingEventOp::start, 7, {});
        inChannel.messageType = TypingMessageType::stream;
        inChannel.streamId = 5;
        inChannel.topic = QStringLiteral("general");
        Q_EMIT world.events()->typingEventsStream(inChannel);
        Q_EMIT world.events()->typingEventsStream(
            typing(world.otherOrganizationId, TypingEventOp::start, 7, {kMe, 7}));
        QCOMPARE(chat->typingIdValue(), -1.0);

        Q_EMIT world.events()->typingEventsStream(typing(org, TypingEventOp::start, 7, {kMe, 7}));
        QCOMPARE(chat->typingIdValue(), 7.0);
        // A stop elsewhere leaves it; the stop here clears it.
        Q_EMIT world.events()->typingEventsStream(typing(org, TypingEventOp::stop, 7, {kMe, 7, 8}));
        QCOMPARE(chat->typingIdValue(), 7.0);
        // Stops are matched by the full member list just as starts are, which is why this one
        // clears the value and the previous one did not.
        Q_EMIT world.events()->typingEventsStream(typing(org, TypingEventOp::stop, 7, {kMe, 7}));
        QCOMPARE(chat->typingIdValue(), -1.0);

        // Typing is left switched on deliberately, without a stop event: opening another
        // conversation has to clear it.
        Q_EMIT world.events()->typingEventsStream(typing(org, TypingEventOp::start, 7, {kMe, 7}));
        await(chat->getInitialData(std::nullopt, kMe, {kMe, 8}));
        QCOMPARE(chat->typingIdValue(), -1.0);
    }

    // Marks made within the debounce go out together after it; a failed batch comes back.
    void readMarksAreBatchedAndRetried() {
        ConversationWorld world;
        for (qint64 id = 1; id <= 5; ++id) {
            ServerMessage message = ServerMessage::direct(id, 7, {kMe, 7});
            message.flags.clear();
            world.add(message);
        }
        // Makes the first request that sets flags fail, so the retry can be observed.
        world.failFlagRequests = 1;
        auto chat = world.chat();
        await(chat->getInitialData(std::nullopt, kMe, {kMe, 7}));
        // Created after the opening, so that it records only the changes made by the read marks.
        QSignalSpy changes(chat->messagesModel(), &QAbstractItemModel::dataChanged);
        // The three marks are spread over 600 ms and still have to share one request, while the
        // rows change as soon as each loaded message is marked.
        chat->scheduleMarkAsReadCommon(3);
        QTest::qWait(300);
        chat->scheduleMarkAsReadCommon(4);
        QTest::qWait(300);
        chat->scheduleMarkAsReadCommon(77);  // not loaded: still sent
        // Read here at once, one row change each with the roles that changed.
        QCOMPARE(changes.size(), 2);
        // The third argument of dataChanged is the list of roles. Of the three marks only 3 and 4
        // have a row, hence two signals; 77 has none to change.
        const auto roles = changes.at(0).at(2).value<QList<int>>();
        QCOMPARE(roles, (QList<int>{ConversationMessagesModel::FlagsRole,
                                    ConversationMessagesModel::IsUnreadRole}));
        // The list is oldest first and starts at id 1, so index 2 is message 3.
        QVERIFY(!chat->state().messages.at(2).isUnread());
        QCOMPARE(world.requestsTo("POST", "/api/v1/messages/flags").size(), 0);

        QTRY_COMPARE(world.requestsTo("POST", "/api/v1/messages/flags").size(), 1);
        // Marked after the first batch was sent. The failed ids return to the front of the queue,
        // so the second request carries [3,4,77,5]. The longer timeout of ten seconds leaves room
        // for the wait before the retry.
        chat->scheduleMarkAsReadCommon(5);
        QTRY_COMPARE_WITH_TIMEOUT(world.requestsTo("POST", "/api/v1/messages/flags").size(), 2,
                                  10000);
        const auto sent = world.requestsTo("POST", "/api/v1/messages/flags");
        QCOMPARE(sent.at(0).queryValue("messages"), QStringLiteral("[3,4,77]"));
        QCOMPARE(sent.at(1).queryValue("messages"), QStringLiteral("[3,4,77,5]"));
        QCOMPARE(sent.at(1).queryValue("op"), QStringLiteral("add"));
        QCOMPARE(sent.at(1).queryValue("flag"), QStringLiteral("read"));
        QVERIFY(chat->state().pendingReadIds.isEmpty());
        // After the successful retry nothing may be sent again, so the count has to stay at two.
        QTest::qWait(1200);
        QCOMPARE(world.requestsTo("POST", "/api/v1/messages/flags").size(), 2);
    }

    // Flags, reactions, edits and deletions change the loaded rows, each once with its roles,
    // under the model tester; events of another organization change nothing.
    void eventsChangeRows() {
        ConversationWorld world;
        for (qint64 id = 1; id <= 5; ++id) world.add(ServerMessage::direct(id, 7, {kMe, 7}));
        auto chat = world.chat();
        QAbstractItemModelTester tester(chat->messagesModel(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        await(chat->getInitialData(std::nullopt, kMe, {kMe, 7}));
        // The spies start after the opening, so the first page's own signals are not counted.
        QSignalSpy changed(chat->messagesModel(), &QAbstractItemModel::dataChanged);
        QSignalSpy removed(chat->messagesModel(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy reset(chat->messagesModel(), &QAbstractItemModel::modelReset);
        const qint64 org = world.organizationId;

        // The other organization comes first with identical events. If it changed anything, the
        // counts and the indexes used below would be off.
        for (qint64 organization : {world.otherOrganizationId, org}) {
            UpdateMessageFlagsEventEntity star;
            star.organizationId = organization;
            star.op = UpdateMessageFlagsOp::add;
            star.flag = MessageFlag::starred;
            // 99 is not loaded and gives no row change; 2 and 4 give one each.
            star.messages = {2, 4, 99};
            Q_EMIT world.events()->messageFlagsEventsStream(star);
            ReactionEventEntity reaction;
            reaction.organizationId = organization;
            reaction.messageId = 3;
            reaction.userId = 8;
            reaction.emojiName = QStringLiteral("tada");
            reaction.emojiCode = QStringLiteral("1f389");
            Q_EMIT world.events()->reactionEventsStream(reaction);
            Q_EMIT world.events()->reactionEventsStream(reaction);
            UpdateMessageEventEntity edit;
            edit.organizationId = organization;
            edit.messageId = 5;
            edit.content = QStringLiteral("new");
            edit.renderedContent = QStringLiteral("<p>new</p>");
            Q_EMIT world.events()->updateMessageEventsStream(edit);
            DeleteMessageEventEntity deletion;
            deletion.organizationId = organization;
            deletion.messageId = 1;
            Q_EMIT world.events()->deleteMessageEventsStream(deletion);
        }
        // Two stars, two reactions and one edit make five signals in the order of the emits: 0 and
        // 1 are the stars, 2 and 3 the reactions, 4 the edit. The deletion shows up as a removed
        // row instead.
        QCOMPARE(changed.size(), 5);
        QCOMPARE(changed.at(0).at(2).value<QList<int>>(),
                 (QList<int>{ConversationMessagesModel::FlagsRole,
                             ConversationMessagesModel::IsStarredRole}));
        QCOMPARE(changed.at(2).at(2).value<QList<int>>(),
                 QList<int>{ConversationMessagesModel::ReactionsRole});
        QCOMPARE(changed.at(4).at(2).value<QList<int>>(),
                 QList<int>{ConversationMessagesModel::ContentRole});
        QCOMPARE(removed.size(), 1);
        // A reset would discard the view's state for all rows, so events have to change or remove
        // single rows.
        QCOMPARE(reset.size(), 0);
        QCOMPARE(loadedIds(chat->state()), (QList<qint64>{2, 3, 4, 5}));
        const ConversationMessagesModel& model = *chat->messagesModel();
        // Rows are newest first: row 0 is message 5 with the edited content, row 1 is the starred
        // message 4, and row 2 is message 3, whose reaction was sent twice and counts 2.
        QCOMPARE(model.data(model.index(0), ConversationMessagesModel::ContentRole).toString(),
                 QStringLiteral("<p>new</p>"));
        QCOMPARE(model.data(model.index(1), ConversationMessagesModel::IsStarredRole).toBool(),
                 true);
        QCOMPARE(model.data(model.index(2), ConversationMessagesModel::ReactionsRole)
                     .toList()
                     .constFirst()
                     .toMap()
                     .value("count")
                     .toInt(),
                 2);
    }
};

CORVALUND_TEST(ChatStateTest)
#include "chat_state_test.moc"
