/*
 * Drives the cubit of a ChatListWorld through selecting chats, opening sections, loading topics,
 * marking as read and changing users, and compares the state it holds afterwards. A slot seeds the
 * world with messages and, where it needs a chat list, awaits getInitialMessages before acting on
 * it. Requests recorded by the world show what was asked of the server, while cubit.state() shows
 * what came of the answers. Tests about switching organization start a task, reset the state while
 * it is pending and then await it, so the late answer meets a state it no longer belongs to.
 */
#include <QSignalSpy>
#include <QTest>

#include "messenger_events.h"
#include "test_registry.h"

using namespace chat_list_events;
using test_support::await;

// Qt Test runs the private slots as tests, and a slot with a `_data` twin runs once per row. The
// class has no fields, so no slot depends on what another left behind.
class MessengerSelectionTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // One cubit goes through all the steps in sequence. The order matters: what one selection sets
    // is what the next call has to clear.
    void selectingAndSections() {
        ChatListWorld world;
        world.add(channelMessage(1, 5));
        world.add(channelMessage(2, 6));
        await(world.cubit->getInitialMessages());
        MessengerCubit& cubit = *world.cubit;

        // A channel's chat id here is 1000 plus the channel number, so channel 5 is looked up as
        // 1005. The last argument is the message to focus.
        cubit.selectChat(*world.chat(1005), QStringLiteral("general"), 1);
        QCOMPARE(cubit.state().selectedTopic, QStringLiteral("general"));
        QCOMPARE(cubit.state().focusedMessageId, 1);
        // Called without topic and message, selectChat must drop "general" and message 1 of the
        // previous selection instead of carrying them over to chat 1006.
        cubit.selectChat(*world.chat(1006));
        QCOMPARE(cubit.state().selectedTopic, std::nullopt);
        QCOMPARE(cubit.state().focusedMessageId, std::nullopt);

        // A chat that does not exist yet has no entity to select, so the state describes it by its
        // users {8, 9} and leaves selectedChat empty.
        await(cubit.createEmptyChat({8, 9}, 4));
        QCOMPARE(cubit.state().selectedChat, std::nullopt);
        QCOMPARE(cubit.state().usersIds, (QSet<qint64>{8, 9}));
        QCOMPARE(cubit.state().focusedMessageId, 4);
        cubit.unselectChat();
        QVERIFY(cubit.state().usersIds.isEmpty());
        QCOMPARE(cubit.state().selectedChat, std::nullopt);

        // Selected again with a topic so that opening the drafts has both a chat and a topic to
        // clear.
        cubit.selectChat(*world.chat(1005), QStringLiteral("general"));
        cubit.openSection(OpenedSection::drafts);
        QCOMPARE(cubit.state().openedSection, OpenedSection::drafts);
        QCOMPARE(cubit.state().selectedChat, std::nullopt);
        QCOMPARE(cubit.state().selectedTopic, std::nullopt);
        // Selecting a chat also leaves the drafts section; nothing else here sets openedSection
        // back.
        cubit.selectChat(*world.chat(1006));
        QCOMPARE(cubit.state().openedSection, OpenedSection::chat);
    }

    void openChatFromMessageOfUnlistedChat() {
        ChatListWorld world;
        world.add(channelMessage(1, 5));
        world.add(channelMessage(2, 6));
        await(world.cubit->getInitialMessages());
        // This message is not among those added to the world, so the chat of channel 9 has to be
        // made from the message itself, topic included.
        world.cubit->openChatFromMessage(channelMessage(3, 9, false, "late").entity());
        // The new chat is expected at the end of the list, although message 3 has the highest id.
        QCOMPARE(world.chatIds().last(), 1009);
        QCOMPARE(world.cubit->state().selectedChat->chatId, 1009);
        QCOMPARE(world.cubit->state().selectedTopic, QStringLiteral("late"));
        // A listed chat is selected as it stands.
        world.cubit->openChatFromMessage(channelMessage(2, 6, false, "general").entity());
        QCOMPARE(world.cubit->state().selectedChat->chatId, 1006);
        // Channels 5, 6 and 9 make three; a fourth entry would mean that channel 6 was added
        // twice.
        QCOMPARE(world.chatIds().size(), 3);
    }

    void addChannelById() {
        ChatListWorld world;
        world.add(channelMessage(1, 5));
        await(world.cubit->getInitialMessages());
        // Forgets the requests of the first load, so that pageRequests() shows those of
        // addChannelById alone.
        world.server.clearRequests();

        // Channel 5 is already in the list, which must be noticed before anything is requested.
        await(world.cubit->addChannelById(5));
        QCOMPARE(world.pageRequests(), QStringList{});
        // The world holds no message of channel 6 yet: the page is asked for, comes back without a
        // chat to add, and the list stays as it was.
        await(world.cubit->addChannelById(6));
        QCOMPARE(world.pageRequests(),
                 QStringList{R"(newest/1/0/true/[{"operator":"channel","operand":6}])"});
        QCOMPARE(world.chatIds(), QList<qint64>{1005});

        // With message 2 in place the same call adds 1006, ahead of 1005 whose message is older.
        // The message of channel 7 waits for the switch below.
        world.add(channelMessage(2, 6));
        world.add(channelMessage(3, 7));
        await(world.cubit->addChannelById(6));
        QCOMPARE(world.chatIds(), (QList<qint64>{1006, 1005}));

        // The answer of the organization switched away from adds nothing.
        auto adding = world.cubit->addChannelById(7);
        // The task is pending here, so the reset falls between the request and the handling of its
        // answer. Awaiting it first would test an ordinary addition instead.
        world.cubit->resetState(world.otherOrganizationId);
        await(std::move(adding));
        QVERIFY(world.cubit->state().chats.isEmpty());
    }

    // Merges the server's topic list with the messages already loaded. Covered are topics whose
    // last message is known, one whose last message is not, and one known from a message alone.
    void topicsOfChannel() {
        ChatListWorld world;
        world.add(channelMessage(1, 5, true, "alpha"));
        world.add(channelMessage(2, 5, false, "beta"));
        world.add(channelMessage(3, 5, true, "gone"));  // a topic the server no longer lists
        // The result keeps this order: beta, alpha, old. The max_id 900 matches no message of this
        // world, which forces the fallback texts for "old".
        world.topics.insert(5, QJsonArray{QJsonObject{{"name", "beta"}, {"max_id", 2}},
                                          QJsonObject{{"name", "alpha"}, {"max_id", 1}},
                                          QJsonObject{{"name", "old"}, {"max_id", 900}}});
        await(world.cubit->getInitialMessages());
        // Selected before the topics arrive: loading has to fill them in both for the selected
        // chat and for the list entry, and must not lose the topic "alpha".
        world.cubit->selectChat(*world.chat(1005), QStringLiteral("alpha"));

        await(world.cubit->loadTopics(5));
        const MessengerState& state = world.cubit->state();
        QCOMPARE(state.selectedTopic, QStringLiteral("alpha"));
        QVERIFY(state.selectedChat->topics);
        const QList<TopicEntity> topics = *world.chat(1005)->topics;
        // Three, not four: "gone" has a loaded message but is missing from the server's list.
        QCOMPARE(topics.size(), 3);
        QCOMPARE(topics.at(0).topicName, QStringLiteral("beta"));
        QCOMPARE(topics.at(0).lastMessageSenderName, QStringLiteral("Ann"));
        // Index 1 is alpha, whose message 1 was added as unread.
        QCOMPARE(topics.at(1).unreadMessages, OrderedIdSet({1}));
        QCOMPARE(topics.at(2).lastMessageSenderName, QStringLiteral("Sender"));
        QCOMPARE(topics.at(2).lastMessagePreview, QStringLiteral("Last message not found..."));

        // Answers after a switch belong to the organization left.
        auto loading = world.cubit->getChannelTopics(5);
        world.cubit->resetState(world.otherOrganizationId);
        // Created after resetState so that the reset's own publish is not counted; whatever the
        // spy sees comes from the late answer.
        QSignalSpy published(world.cubit.get(), &MessengerCubit::stateChanged);
        await(std::move(loading));
        QCOMPARE(published.count(), 0);
    }

    // The world has three unread messages: 1 in topic alpha and 2 in beta, both of channel 5, and
    // 3 in the direct chat. A row names the part to read and the ids that must stay unread, so
    // reading alpha leaves 2 and 3 in the list and 2 in the chat.
    void readAllMessages_data() {
        QTest::addColumn<bool>("direct");
        QTest::addColumn<QString>("topic");
        // One string per request sent. Adjacent raw literals join into a single string, so every
        // row expects exactly one request.
        QTest::addColumn<QStringList>("narrow");
        QTest::addColumn<QList<qint64>>("unreadLeft");      // of the whole list
        QTest::addColumn<QList<qint64>>("chatUnreadLeft");  // of the chat

        QTest::newRow("direct chat") << true << QString()
                                     << QStringList{R"([{"operator":"is","operand":"unread"},)"
                                                    R"({"operator":"dm","operand":[7,8]}])"}
                                     << QList<qint64>{1, 2} << QList<qint64>{};
        QTest::newRow("channel") << false << QString()
                                 << QStringList{R"([{"operator":"is","operand":"unread"},)"
                                                R"({"operator":"channel","operand":5}])"}
                                 << QList<qint64>{3} << QList<qint64>{};
        QTest::newRow("one topic") << false << QStringLiteral("alpha")
                                   << QStringList{R"([{"operator":"is","operand":"unread"},)"
                                                  R"({"operator":"channel","operand":5},)"
                                                  R"({"operator":"topic","operand":"alpha"}])"}
                                   << QList<qint64>{2, 3} << QList<qint64>{2};
    }
    void readAllMessages() {
        QFETCH(bool, direct);
        QFETCH(QString, topic);
        ChatListWorld world;
        world.add(channelMessage(1, 5, true, "alpha"));
        world.add(channelMessage(2, 5, true, "beta"));
        world.add(directMessage(3, 8, {7, 8}, true));
        world.topics.insert(5, QJsonArray{QJsonObject{{"name", "alpha"}, {"max_id", 1}},
                                          QJsonObject{{"name", "beta"}, {"max_id", 2}}});
        await(world.cubit->getInitialMessages());
        world.vendor.addFolder("all", "all");
        // Folders and topics are loaded before reading, because the checks below need unread marks
        // in them that can be cleared; the topics are also dereferenced there without a test.
        await(world.cubit->loadFolders());
        await(world.cubit->loadTopics(5));
        // A direct chat's id comes from its recipients, so an equal message is built to get the
        // key.
        const qint64 chatId = direct ? directMessage(3, 8, {7, 8}).recipientKey() : 1005;

        await(world.cubit->readAllMessages(
            chatId, topic.isEmpty() ? std::nullopt : std::optional<QString>(topic)));
        QStringList narrows;
        for (const auto& r : world.requestsTo("/api/v1/messages/flags/narrow"))
            narrows.append(r.queryValue("narrow"));
        QTEST(narrows, "narrow");
        QFETCH(QList<qint64>, unreadLeft);
        QList<qint64> left = world.cubit->state().unreadMessages.ids();
        // The order of the remaining ids is not part of the expectation, hence the sort on both
        // this list and the folder's.
        std::sort(left.begin(), left.end());
        QCOMPARE(left, unreadLeft);
        QTEST(world.chat(chatId)->unreadMessages.values(), "chatUnreadLeft");
        if (!direct) {
            // The other topic keeps its marks.
            const auto& topics = *world.chat(1005)->topics;
            QCOMPARE(topics.at(0).unreadMessages.isEmpty(), true);
            // Beta is emptied when the whole channel was read, where the topic cell is empty, and
            // keeps message 2 when alpha alone was.
            QCOMPARE(topics.at(1).unreadMessages.isEmpty(), topic.isEmpty());
        }
        // The folder "all" must agree with the whole list, so its marks have to be cleared along
        // with the chat's.
        QList<qint64> folderUnread = world.cubit->state().folders.first().unreadMessages;
        std::sort(folderUnread.begin(), folderUnread.end());
        QCOMPARE(folderUnread, unreadLeft);
    }

    // Marks stay where the server did not take them.
    void readAllClearsOnlyWhatTheServerAccepted() {
        ChatListWorld world;
        for (qint64 id = 1; id <= 5; ++id) world.add(channelMessage(id, 5, true));
        // With five messages and batches of two, the first batch takes 1 and 2 and the second
        // fails. Messages 3, 4 and 5 stay unread, and no third request follows the failure.
        world.markReadBatch = 2;
        world.markReadFailsAt = 2;  // the second batch fails
        await(world.cubit->getInitialMessages());
        await(world.cubit->readAllMessages(1005));
        QCOMPARE(world.requestsTo("/api/v1/messages/flags/narrow").size(), 2);
        QCOMPARE(world.chat(1005)->unreadMessages.values(), (QList<qint64>{5, 4, 3}));
        QCOMPARE(world.cubit->state().unreadMessages.size(), 3);

        // With the failure lifted, a repeated call picks up the three that were left.
        world.markReadFailsAt.reset();
        await(world.cubit->readAllMessages(1005));
        QVERIFY(world.chat(1005)->unreadMessages.isEmpty());
    }

    void getUserKeepsTheHeldUser() {
        ChatListWorld world;
        world.setSelf(7);
        QCOMPARE(world.cubit->state().selfUser->userId, 7);
        world.cubit->getUser();
        QCOMPARE(world.cubit->state().selfUser->userId, 7);
        // The same user again publishes nothing; another one replaces it.
        QSignalSpy published(world.cubit.get(), &MessengerCubit::stateChanged);
        world.setSelf(7);
        QCOMPARE(published.count(), 0);
        world.setSelf(9);
        QCOMPARE(world.cubit->state().selfUser->userId, 9);
    }

    void derivedValues() {
        ChatListWorld world;
        ServerMessage mention = channelMessage(1, 5, true);
        // Assigning the flags replaces those set by the helper; without "read" among them this
        // mention is unread. The other one carries "read", so the count is 1 and not 2.
        mention.flags = {"mentioned"};
        ServerMessage readMention = channelMessage(2, 5);
        readMention.flags = {"read", "mentioned"};
        world.add(mention);
        world.add(readMention);
        // Sent by user 7 to 7 alone, this is the chat with oneself. Message 4 also comes from 7
        // but includes user 8, so it must not be taken for it.
        world.add(directMessage(3, 7, {7}));
        world.add(directMessage(4, 7, {7, 8}));
        await(world.cubit->getInitialMessages());
        QCOMPARE(world.cubit->state().mentionsUnreadCount(), 1);
        // The chat is already listed, but without a signed-in user there is no telling whose it
        // is.
        QCOMPARE(world.cubit->state().mySelfChatId(), std::nullopt);
        world.setSelf(7);
        QCOMPARE(world.cubit->state().mySelfChatId(), directMessage(3, 7, {7}).recipientKey());
    }
};

// The .moc include that follows is required because a class with Q_OBJECT is defined in a source
// file.
CORVALUND_TEST(MessengerSelectionTest)
#include "messenger_selection_test.moc"
