/*
 * Checks how the chat list is loaded and brought up to date: first page, older pages, unread page,
 * catch-up after a new queue, folders, subscriptions, search and sorting. A test fills a
 * ChatListWorld with server data, runs loads of the cubit, and compares the recorded page requests
 * and the resulting state. A page request reads anchor, older count, newer count, whether the
 * anchor itself is included, and then the narrow if there is one. Loads are coroutine tasks that
 * start when called, so a test can hold one unfinished and reset the cubit or emit an event before
 * awaiting it. Data the fake server reads is changed under the world's mutex once requests may be
 * running.
 */
#include <QSignalSpy>
#include <QTest>

#include <vector>

#include "messenger_events.h"
#include "test_registry.h"

using test_support::await;

using namespace chat_list_events;

class MessengerLoadingTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The first page, five older pages and nothing more, however many the server holds.
    void pageSequenceStopsAfterFiveOlderPages() {
        ChatListWorld world;
        // 27000 messages are 1000 more than the loads may fetch: 1000 on the first page and five
        // times 5000 after it. The remainder of 30 spreads them over channels 0 to 29.
        for (qint64 id = 1; id <= 27000; ++id) world.messages.append(channelMessage(id, id % 30));
        await(world.cubit->getInitialMessages());
        await(world.cubit->lazyLoadAllMessages());

        // An older page is anchored at the oldest message held, without that message. The first
        // page holds 26001 to 27000, the next 21001 to 26000, and the last 1001 to 6000.
        const QStringList expected{"newest/1000/0/true/", "26001/5000/0/false/",
                                   "21001/5000/0/false/", "16001/5000/0/false/",
                                   "11001/5000/0/false/", "6001/5000/0/false/"};
        QCOMPARE(world.pageRequests(), expected);
        const MessengerState& state = world.cubit->state();
        QCOMPARE(state.messages.size(), 26000);
        // True although messages 1 to 1000 were never fetched: the flag also ends the loading at
        // the page limit, so it does not prove that the server has nothing older.
        QVERIFY(state.foundOldestMessage);
        QCOMPARE(state.chats.size(), 30);
        // Newest page first, older pages behind it.
        QCOMPARE(state.messages.toList().first().id, 26001);
        QCOMPARE(state.messages.toList().last().id, 6000);
        // 26999 % 30 is 29, so this is chat 1029. Its last message came with the first page, and
        // the older pages that followed must not replace it.
        QCOMPARE(world.chat(1000 + 26999 % 30)->lastMessageId, 26999);
    }

    void pageEdges_data() {
        QTest::addColumn<QList<ServerMessage>>("server");
        // Counts page requests from 0: with 1 the first page succeeds and the first older page
        // fails. With -1 none fails.
        QTest::addColumn<int>("failFrom");
        QTest::addColumn<QStringList>("requests");
        QTest::addColumn<int>("held");
        QTest::addColumn<bool>("foundOldest");

        // With no message held there is no oldest id to anchor at, so the older page is asked for
        // from 0. Its empty answer ends the loading.
        QTest::newRow("no messages: an empty older page ends the loading")
            << QList<ServerMessage>{} << -1 << QStringList{"newest/1000/0/true/", "0/5000/0/false/"}
            << 0 << true;
        // Two messages fit on the first page, whose answer already reports the oldest, so
        // lazyLoadAllMessages sends nothing.
        QTest::newRow("oldest on the first page: no older page")
            << QList<ServerMessage>{channelMessage(1, 5), channelMessage(2, 6)} << -1
            << QStringList{"newest/1000/0/true/"} << 2 << true;
        QList<ServerMessage> many;
        // The first page takes 501 to 1500, which leaves 1 to 500 for a single older page.
        for (qint64 id = 1; id <= 1500; ++id) many.append(channelMessage(id, 5));
        // The failed page adds nothing, so 1000 messages stay held, and the oldest counts as found
        // so that the loading does not try again.
        QTest::newRow("a failed older page ends the loading")
            << many << 1 << QStringList{"newest/1000/0/true/", "501/5000/0/false/"} << 1000 << true;
        QTest::newRow("older pages until the server reports the oldest")
            << many << -1 << QStringList{"newest/1000/0/true/", "501/5000/0/false/"} << 1500
            << true;
    }
    void pageEdges() {
        QFETCH(QList<ServerMessage>, server);
        QFETCH(int, failFrom);
        ChatListWorld world;
        world.messages = server;
        world.failMessagesFrom = failFrom;
        await(world.cubit->getInitialMessages());
        await(world.cubit->lazyLoadAllMessages());
        // QTEST compares with the named column of the current row.
        QTEST(world.pageRequests(), "requests");
        QTEST(int(world.cubit->state().messages.size()), "held");
        QTEST(world.cubit->state().foundOldestMessage, "foundOldest");
        // A later call asks nothing more.
        await(world.cubit->lazyLoadAllMessages());
        // The request list is the same as before the second call. That also holds for the row
        // whose page failed: a failure is not retried here.
        QTEST(world.pageRequests(), "requests");
    }

    // The first loads asked for again while they run (by a start and a switch, say) join the
    // run: one request each, and every caller waits for the loaded state. Once over, a load
    // asked for again runs again.
    void overlappingFirstLoadsRunOnce() {
        ChatListWorld world;
        world.add(channelMessage(1, 5));
        world.add(channelMessage(2, 6, true));
        world.subscribe(5);
        world.vendor.addFolder("all", "all");
        world.vendor.addFolder("work");
        // The tasks are kept so that both rounds can be awaited separately: the calls that started
        // the loads, and those that found them running.
        std::vector<QCoro::Task<>> first;
        std::vector<QCoro::Task<>> joined;
        // The two rounds follow each other without a turn of the event loop, so no load of the
        // first round can finish before the second asks for it.
        for (std::vector<QCoro::Task<>>* calls : {&first, &joined}) {
            calls->push_back(world.cubit->loadFolders());
            calls->push_back(world.cubit->getInitialMessages());
            calls->push_back(world.cubit->getUnreadMessages());
        }
        // The joined calls are awaited before the first ones. If a joined call returned at once
        // instead of waiting for the run, the checks below would find the state not loaded yet.
        for (QCoro::Task<>& call : joined) await(std::move(call));
        QCOMPARE(world.cubit->state().folders.size(), 2);
        QCOMPARE(world.chatIds().size(), 2);
        QCOMPARE(world.chat(1006)->unreadMessages, OrderedIdSet({2}));
        for (QCoro::Task<>& call : first) await(std::move(call));
        const QString unread = R"(newest/5000/0/true/[{"operator":"is","operand":"unread"}])";
        // The two pages go out together: the server may see either first.
        QStringList pages = world.pageRequests();
        pages.sort();
        // Sorted, because only the set of requests is fixed, not its order. Six calls led to these
        // two pages and to one request each for subscriptions, folders and folder items.
        QCOMPARE(pages, (QStringList{"newest/1000/0/true/", unread}));
        QCOMPARE(world.requestsTo("/api/v1/users/me/subscriptions").size(), 1);
        QCOMPARE(world.requestsTo("/corvalund/v1/folders/").size(), 1);
        QCOMPARE(world.requestsTo("/corvalund/v1/folder_items/").size(), 1);

        // The earlier run is over, so this call must not be taken for a joined one: it sends a
        // third page request.
        await(world.cubit->getInitialMessages());
        QCOMPARE(world.pageRequests().size(), 3);
    }

    void answerOfAnotherOrganizationAfterSwitchChangesNothing() {
        ChatListWorld world;
        world.add(channelMessage(1, 5));
        // Started but not awaited, so the request is on its way when the organization changes.
        auto loading = world.cubit->getInitialMessages();
        world.cubit->resetState(world.otherOrganizationId);
        // Created after the reset, so whatever the reset itself publishes is not counted.
        QSignalSpy published(world.cubit.get(), &MessengerCubit::stateChanged);
        // The task still runs to its end, but its answer belongs to the organization left behind
        // and must be dropped.
        await(std::move(loading));
        QCOMPARE(published.count(), 0);
        QVERIFY(world.cubit->state().chats.isEmpty());
        QVERIFY(world.cubit->state().messages.isEmpty());
    }

    void unreadPage() {
        ChatListWorld world;
        world.add(channelMessage(1, 5));
        world.add(channelMessage(2, 5, true));
        world.add(directMessage(3, 8, {7, 8}, true));
        await(world.cubit->getInitialMessages());
        // Leaves only the unread page's own request to compare below.
        world.server.clearRequests();
        await(world.cubit->getUnreadMessages());
        QCOMPARE(world.pageRequests(),
                 QStringList{R"(newest/5000/0/true/[{"operator":"is","operand":"unread"}])"});
        QCOMPARE(world.chat(1005)->unreadMessages, OrderedIdSet({2}));
        // Unread messages are listed newest first.
        QCOMPARE(world.cubit->state().unreadMessages.ids(), (QList<qint64>{3, 2}));

        // Nothing unread on the server: every chat shows as read.
        {
            // The world's messages are also read while the fake server answers, so changes between
            // requests are made under this lock.
            std::lock_guard lock(world.mutex);
            for (ServerMessage& message : world.messages) message.flags = {"read"};
        }
        // The answer is now empty. The unread page has to replace the earlier unread sets rather
        // than add to them, or message 2 would stay unread in channel 5.
        await(world.cubit->getUnreadMessages());
        for (const ChatEntity& chat : world.cubit->state().chats)
            QVERIFY(chat.unreadMessages.isEmpty());
    }

    void catchUpMergesByIdAndSkipsEmptyPages() {
        ChatListWorld world;
        world.add(channelMessage(1, 5));
        world.add(channelMessage(2, 5));
        await(world.cubit->getInitialMessages());
        world.server.clearRequests();

        QSignalSpy published(world.cubit.get(), &MessengerCubit::stateChanged);
        await(world.cubit->getMessagesAfterLoseConnection());
        // Zero older and up to 5000 newer messages, starting after message 2, which is already
        // held.
        QCOMPARE(world.pageRequests(), QStringList{"2/0/5000/false/"});
        QCOMPARE(published.count(), 0);

        ServerMessage edited = channelMessage(2, 5);
        edited.content = QStringLiteral("<p>edited</p>");
        {
            std::lock_guard lock(world.mutex);
            // Index 1 is message 2, as the list starts with message 1.
            world.messages[1] = edited;
        }
        world.add(channelMessage(3, 6));
        // The server answers from the held anchor; the edited message comes back as well.
        world.cubit->resetState(world.organizationId);
        await(world.cubit->getInitialMessages());
        {
            std::lock_guard lock(world.mutex);
            world.messages[1].content = QStringLiteral("<p>edited twice</p>");
            // Message 4 lands at index 3. The handler below reads it from there.
            world.messages.append(channelMessage(4, 6));
        }
        // A page that repeats a held message keeps the held copy: the events keep that one
        // current, and the page may have been taken before the last of them.
        world.server.clearRequests();
        // Replaces the server's usual answer with one that repeats message 2 next to the new
        // message 4. A page after anchor 3 would otherwise not contain it. Reporting the newest as
        // found ends the catch-up after this page.
        world.server.on("GET", "/api/v1/messages", [&world](const RecordedRequest&) {
            std::lock_guard lock(world.mutex);
            return FakeResponse::success(
                {{"messages", QJsonArray{world.messages[1].json(), world.messages[3].json()}},
                 {"found_oldest", false},
                 {"found_newest", true}});
        });
        await(world.cubit->getMessagesAfterLoseConnection());
        QCOMPARE(world.pageRequests(), QStringList{"3/0/5000/false/"});
        const MessengerState& state = world.cubit->state();
        // Message 2 came twice but is held once, and message 4 stands behind the messages already
        // there.
        QCOMPARE(state.messages.ids(), (QList<qint64>{1, 2, 3, 4}));
        // Neither the server's first text nor the second edit: the page's copy was discarded.
        QCOMPARE(state.messages.find(2)->content, QStringLiteral("<p>edited</p>"));
        QCOMPARE(world.chat(1006)->lastMessageId, 4);
    }

    // Everything missed, page after page from the newest held message to the newest the
    // server has, each message joining its chat's unread count once; nothing is marked read.
    void catchUpPagesToTheNewest() {
        ChatListWorld world;
        world.setSelf(7);
        for (qint64 id = 1; id <= 10; ++id) world.add(channelMessage(id, 5));
        await(world.cubit->getInitialMessages());
        // 12000 missed messages, all unread: the 6000 odd ids go to channel 6 and the 6000 even
        // ones to the direct chat with user 8.
        for (qint64 id = 11; id <= 12010; ++id)
            world.messages.append(id % 2 ? channelMessage(id, 6, true)
                                         : directMessage(id, 8, {7, 8}, true));
        world.server.clearRequests();
        // No connection of the organization runs.
        await(world.cubit->getMessagesAfterLoseConnection());
        // A page starts after the newest message of the one before: 11 to 5010, 5011 to 10010,
        // then the last 2000 up to 12010. The third page reaches the newest, so no fourth is asked
        // for.
        QCOMPARE(world.pageRequests(), (QStringList{"10/0/5000/false/", "5010/0/5000/false/",
                                                    "10010/0/5000/false/"}));
        const MessengerState& state = world.cubit->state();
        QCOMPARE(state.messages.size(), 12010);
        QCOMPARE(world.chat(1006)->unreadMessages.size(), 6000);
        // The key depends on the participants, so one message of the conversation is enough to
        // find the chat.
        const qint64 direct = directMessage(12, 8, {7, 8}).recipientKey();
        QCOMPARE(world.chat(direct)->unreadMessages.size(), 6000);
        QCOMPARE(world.chat(direct)->lastMessageId, 12010);
        QCOMPARE(world.chat(1006)->lastMessageId, 12009);
        QCOMPARE(state.unreadMessages.size(), 12000);
        // Newest chat first.
        QCOMPARE(world.chatIds().mid(0, 3), (QList<qint64>{direct, 1006, 1005}));
        // Messages can be marked read by id or by narrow; the catch-up may use neither.
        QVERIFY(world.requestsTo("/api/v1/messages/flags").isEmpty());
        QVERIFY(world.requestsTo("/api/v1/messages/flags/narrow").isEmpty());

        // Nothing newer: one request, nothing published.
        world.server.clearRequests();
        QSignalSpy published(world.cubit.get(), &MessengerCubit::stateChanged);
        await(world.cubit->getMessagesAfterLoseConnection());
        QCOMPARE(world.pageRequests(), QStringList{"12010/0/5000/false/"});
        QCOMPARE(published.count(), 0);
    }

    // A new queue of the selected organization starts a catch-up from the newest held message;
    // other reports do not.
    void aNewQueueCatchesUp_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("newQueue");
        QTest::addColumn<bool>("otherOrganization");
        QTest::addColumn<QStringList>("requests");
        const int active = int(ConnectionStatus::active);
        // The anchor is 2, the newest message held when the report comes. Message 3 is on the
        // server only.
        QTest::newRow("a new queue") << active << true << false << QStringList{"2/0/5000/false/"};
        QTest::newRow("polls that work again") << active << false << false << QStringList{};
        QTest::newRow("connecting") << int(ConnectionStatus::connecting) << false << false
                                    << QStringList{};
        QTest::newRow("another organization's new queue")
            << active << true << true << QStringList{};
    }
    void aNewQueueCatchesUp() {
        QFETCH(int, status);
        QFETCH(bool, newQueue);
        QFETCH(bool, otherOrganization);
        QFETCH(QStringList, requests);
        ChatListWorld world;
        world.add(channelMessage(1, 5));
        world.add(channelMessage(2, 5));
        await(world.cubit->getInitialMessages());
        // Added after the first load, so only a catch-up can bring it into the state.
        world.add(channelMessage(3, 6, true));
        world.server.clearRequests();
        Q_EMIT world.hub->connectionStatusStream(ConnectionEntity{
            otherOrganization ? world.otherOrganizationId : world.organizationId,
            ConnectionStatus(status), newQueue, {}});
        // Where a catch-up is expected, this waits until it has delivered message 3. In the other
        // rows it holds at once, so the pause after it gives an unwanted request time to show up.
        QTRY_COMPARE(world.cubit->state().messages.contains(3), !requests.isEmpty());
        QTest::qWait(50);
        QTEST(world.pageRequests(), "requests");
        // Channel 6 has no other message, so its chat exists only if the catch-up ran.
        QCOMPARE(world.chat(1006) != nullptr, !requests.isEmpty());
    }

    // A new queue while the first page is on its way: the catch-up follows the page, from its
    // newest message. Without a first page asked for, a new queue asks for nothing.
    void aNewQueueDuringTheFirstPage() {
        ChatListWorld world;
        world.add(channelMessage(1, 5));
        world.add(channelMessage(2, 5));
        // No first page was asked for, so there is no newest message to catch up from, and the
        // report must not start a load.
        Q_EMIT world.hub->connectionStatusStream(
            ConnectionEntity{world.organizationId, ConnectionStatus::active, true, {}});
        QTest::qWait(50);
        QVERIFY(world.pageRequests().isEmpty());

        // Left running, so that the report after it arrives while nothing is held yet.
        auto loading = world.cubit->getInitialMessages();
        Q_EMIT world.hub->connectionStatusStream(
            ConnectionEntity{world.organizationId, ConnectionStatus::active, true, {}});
        await(std::move(loading));
        // Anchor 2 can only come from the finished first page, which shows that the catch-up
        // waited for it instead of being dropped or sent too early.
        QTRY_COMPARE(world.pageRequests(),
                     (QStringList{"newest/1000/0/true/", "2/0/5000/false/"}));
        // An organization without messages catches up from its oldest (the reset lets go of
        // the catch-up still running).
        world.messages.clear();
        world.cubit->resetState(world.organizationId);
        world.server.clearRequests();
        loading = world.cubit->getInitialMessages();
        Q_EMIT world.hub->connectionStatusStream(
            ConnectionEntity{world.organizationId, ConnectionStatus::active, true, {}});
        await(std::move(loading));
        // With nothing held, the anchor is the oldest message and is included. Leaving it out, as
        // after a held message, would lose that very message.
        QTRY_COMPARE(world.pageRequests(),
                     (QStringList{"newest/1000/0/true/", "oldest/0/5000/true/"}));
    }

    // A message that arrives live while the catch-up that also brings it runs: held once,
    // counted once, with the live copy.
    void liveAndCaughtUpMessagesCountOnce() {
        ChatListWorld world;
        world.setSelf(7);
        world.add(channelMessage(1, 5));
        await(world.cubit->getInitialMessages());
        world.add(channelMessage(2, 6, true));
        ServerMessage both = channelMessage(3, 6, true);
        world.add(both);
        // Starts after message 1 and is not awaited yet, so its page with messages 2 and 3 is
        // still to be handled when the live event arrives.
        auto catching = world.cubit->catchUpMissedMessages(1);
        // Changed after the server received its copy, so the content tells which of the two copies
        // of message 3 was kept.
        both.content = QStringLiteral("<p>live copy</p>");
        Q_EMIT world.hub->events()->messageEventsStream(messageEvent(both, world.organizationId));
        await(std::move(catching));
        const MessengerState& state = world.cubit->state();
        QCOMPARE(state.messages.size(), 3);
        QCOMPARE(state.messages.find(3)->content, QStringLiteral("<p>live copy</p>"));
        // Message 3 arrived twice but is counted once; message 2 came only with the page.
        QCOMPARE(world.chat(1006)->unreadMessages, OrderedIdSet({3, 2}));
        QCOMPARE(state.unreadMessages.size(), 2);
        QCOMPARE(world.chat(1006)->lastMessageId, 3);
    }

    void chatsFromMessages() {
        ChatListWorld world;
        // Only channel 5 gets a subscription, muted and with a colour. Channel 6 stays without one
        // for the checks at the end.
        world.subscribe(5, true, "#112233");
        world.setSelf(7);
        world.add(directMessage(1, 8, {7, 8}, true));
        world.add(directMessage(2, 8, {7, 8}, true));
        world.add(directMessage(3, 7, {7, 8}));  // the user's own answer, newest
        world.add(directMessage(4, 7, {7, 9}));  // a new chat from the user's own message
        world.add(channelMessage(5, 5));
        world.add(channelMessage(6, 6));
        await(world.cubit->getInitialMessages());

        const ChatEntity* withEight = world.chat(directMessage(1, 8, {7, 8}).recipientKey());
        QVERIFY(withEight);
        // The user's own message 3 becomes the last message but leaves 1 and 2 unread.
        QCOMPARE(withEight->unreadMessages, OrderedIdSet({2, 1}));
        QCOMPARE(withEight->lastMessageId, 3);
        // Title and avatar belong to the other participant, although the newest message was sent
        // by the user.
        QCOMPARE(withEight->displayTitle, QStringLiteral("User 8"));
        QCOMPARE(withEight->avatarUrl, QStringLiteral("https://example.com/a8.png"));
        const ChatEntity* withNine = world.chat(directMessage(4, 7, {7, 9}).recipientKey());
        // The only message of this chat is the user's own, so no avatar of user 9 has been seen.
        // The name is still there, since the title does not depend on who sent the message.
        QCOMPARE(withNine->avatarUrl, std::nullopt);
        QCOMPARE(withNine->displayTitle, QStringLiteral("User 9"));
        QVERIFY(world.chat(1005)->isMuted);
        QCOMPARE(world.chat(1005)->colorString, QStringLiteral("#112233"));
        // A channel without a subscription takes the placeholder's colour.
        QCOMPARE(world.chat(1006)->colorString, QStringLiteral("#CCCCCC"));
        QVERIFY(!world.chat(1006)->isMuted);
    }

    // A later load takes its own subscriptions, in whatever order and number they come.
    void subscriptionsOfALaterLoadReplaceTheEarlierOnes() {
        ChatListWorld world;
        world.subscribe(5, true, "#112233");
        world.subscribe(6);
        world.add(channelMessage(1, 5));
        world.add(channelMessage(2, 6));
        await(world.cubit->getInitialMessages());
        QVERIFY(world.chat(1005)->isMuted);
        QVERIFY(!world.chat(1006)->isMuted);

        {
            // The second load gets one subscription instead of two, so entries matched by position
            // or merged into the earlier ones would show up as wrong values below.
            std::lock_guard lock(world.mutex);
            world.subscriptions = QJsonArray();
        }
        world.subscribe(6, true, "#445566");
        world.cubit->resetState(world.organizationId);
        await(world.cubit->getInitialMessages());
        QVERIFY(world.chat(1006)->isMuted);
        QCOMPARE(world.chat(1006)->colorString, QStringLiteral("#445566"));
        // Channel 5 is no longer subscribed, so the mute and colour from the first load must be
        // gone, not carried over.
        QVERIFY(!world.chat(1005)->isMuted);
        QCOMPARE(world.chat(1005)->colorString, QStringLiteral("#CCCCCC"));
    }

    void searchAndFolderFilter() {
        ChatListWorld world;
        for (qint64 stream : {5, 6, 7}) world.add(channelMessage(stream, stream));
        await(world.cubit->getInitialMessages());
        // Returns the list -1 when no search is active, to keep that apart from a search that
        // matches nothing, which gives an empty list. The ids are sorted, so the list's own order
        // does not matter here.
        const auto found = [&world] {
            QList<qint64> ids;
            if (!world.cubit->state().filteredChats) return QList<qint64>{-1};
            for (const auto& chat : *world.cubit->state().filteredChats) ids.append(chat.chatId);
            std::sort(ids.begin(), ids.end());
            return ids;
        };
        // A search of blanks counts as no search: the filter is absent, not empty.
        world.cubit->searchChats(QStringLiteral("   "));
        QCOMPARE(world.cubit->state().filteredChats, std::nullopt);
        // Blanks around the text are trimmed and case is ignored.
        world.cubit->searchChats(QStringLiteral(" CHANNEL "));
        QCOMPARE(found(), (QList<qint64>{1005, 1006, 1007}));
        world.cubit->searchChats(QStringLiteral("nel 6"));
        QCOMPARE(found(), (QList<qint64>{1006}));
        // Blanks inside the text are kept as typed: with two of them the text no longer occurs in
        // the title.
        world.cubit->searchChats(QStringLiteral("nel  6"));
        QCOMPARE(found(), QList<qint64>{});

        // A folder narrows the search to its chats.
        world.vendor.addFolder("all", "all");
        world.vendor.addFolder("work");
        world.vendor.addItem("work", 1005);
        world.vendor.addItem("work", 1007);
        await(world.cubit->loadFolders());
        world.cubit->searchChats(QStringLiteral("channel"));
        // Folders are selected by position, so 1 is "work". The search stays in force and is
        // narrowed without being typed again: channel 6 matches the text but is not in the folder.
        await(world.cubit->selectFolder(1));
        QCOMPARE(found(), (QList<qint64>{1005, 1007}));
        QCOMPARE(world.cubit->state().visibleChats().size(), 2);
        await(world.cubit->selectFolder(0));
        // The folder at position 0 lifts the restriction altogether rather than listing its chats,
        // while the search goes on.
        QCOMPARE(world.cubit->state().filteredChatIds, std::nullopt);
        QCOMPARE(found(), (QList<qint64>{1005, 1006, 1007}));
    }

    void sortingPreferencesResortOnlyOnChange() {
        ChatListWorld world;
        world.add(channelMessage(1, 5, true));
        world.add(directMessage(2, 8, {7, 8}));
        await(world.cubit->getInitialMessages());
        const qint64 direct = directMessage(2, 8, {7, 8}).recipientKey();
        QCOMPARE(world.chatIds(), (QList<qint64>{direct, 1005}));
        QSignalSpy published(world.cubit.get(), &MessengerCubit::stateChanged);
        // Both values are already in force, so nothing may be sorted or published.
        world.cubit->applyChatSortingPreferences(false, false);
        QCOMPARE(published.count(), 0);
        world.cubit->applyChatSortingPreferences(true, false);
        // A changed preference publishes once, even though the order comes out the same here.
        QCOMPARE(published.count(), 1);
        // An unread channel does not pass a read direct chat.
        QCOMPARE(world.chatIds(), (QList<qint64>{direct, 1005}));
    }
};

CORVALUND_TEST(MessengerLoadingTest)
#include "messenger_loading_test.moc"
