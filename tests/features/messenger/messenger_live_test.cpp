/*
 * Checks how the chat list's state follows live events: new messages, flags, deletions, edits,
 * mutes and topic policies. A data row holds a scenario function, and the one test function builds
 * a fresh Loaded world for the row, which finishes its first load, and then hands it to the
 * scenario. Scenarios emit on the hub's event object and mostly read the state straight after, so
 * the handlers must have applied an event by the time the emit returns. Where an event starts a
 * request, the row waits for the event loop instead. Rows share nothing, as the world lives and
 * dies with its row.
 */
#include <QSignalSpy>
#include <QTest>

#include "messenger_events.h"
#include "test_registry.h"

using namespace chat_list_events;
using test_support::await;

namespace {
// The list every row starts from, loaded from the server: channel 5 with read messages 1 and 2
// in "general", a direct chat with user 8 whose message 3 is unread, channel 6 with the
// unread message 4 in "news". The user is 7.
struct Loaded {
    ChatListWorld world;
    // The direct chat's id, taken from a throwaway message with the participants of message 3, so
    // that rows need not know how the key is formed. A channel's chat id is 1000 plus the channel
    // id, such as 1005 for channel 5.
    qint64 direct = directMessage(3, 8, {7, 8}).recipientKey();

    // The user and the messages must be in place before the load at the end, which is the only
    // request made here. A message added to the world later is known to the server alone until an
    // event or another load brings it.
    Loaded() {
        world.setSelf(7);
        world.add(channelMessage(1, 5));
        world.add(channelMessage(2, 5));
        world.add(directMessage(3, 8, {7, 8}, true));
        world.add(channelMessage(4, 6, true, "news"));
        // These topics only stand ready on the server: the first load does not ask for them, so
        // chats have no topic list until a row calls loadTopics. Each max_id is the newest message
        // of its topic.
        world.topics.insert(5, QJsonArray{QJsonObject{{"name", "general"}, {"max_id", 2}}});
        world.topics.insert(6, QJsonArray{QJsonObject{{"name", "news"}, {"max_id", 4}}});
        await(world.cubit->getInitialMessages());
    }
    const MessengerState& state() const { return world.cubit->state(); }
    MultiPollingService* hub() const { return world.hub.get(); }
    qint64 org() const { return world.organizationId; }
    // Counts from the start of the world or the last clearRequests, so a row that loads topics
    // itself begins at 1.
    int topicRequests(qint64 stream) const {
        return int(
            world.requestsTo(QStringLiteral("/api/v1/users/me/%1/topics").arg(stream)).size());
    }
    // Null when the chat is not listed, its topics were never loaded, or no topic has the name.
    // The pointer reaches into the chat's own topic list, so take it after the event under test,
    // not before.
    const TopicEntity* topic(qint64 chatId, const QString& name) const {
        const ChatEntity* chat = world.chat(chatId);
        if (!chat || !chat->topics) return nullptr;
        for (const TopicEntity& topic : *chat->topics)
            if (topic.topicName == name) return &topic;
        return nullptr;
    }
};

using Scenario = std::function<void(Loaded&)>;
}  // namespace

// Lets the test table store the function in a QVariant for addColumn and QFETCH. The macro has to
// stand at global scope, hence after the anonymous namespace closes.
Q_DECLARE_METATYPE(Scenario)

class MessengerLiveTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt calls this before the handlers function and runs that once per row. No world exists while
    // the rows are built, so the lambdas capture nothing and work only on the Loaded they are
    // given.
    void handlers_data() {
        QTest::addColumn<Scenario>("scenario");

        QTest::newRow("a message of another organization changes nothing")
            << Scenario([](Loaded& l) {
                   // Created after the load is over, so it counts only what the event publishes.
                   QSignalSpy published(l.world.cubit.get(), &MessengerCubit::stateChanged);
                   Q_EMIT l.hub()->events()->messageEventsStream(
                       messageEvent(channelMessage(50, 5), l.world.otherOrganizationId));
                   QCOMPARE(published.count(), 0);
                   // Not even the catch-up's anchor moved.
                   l.world.server.clearRequests();
                   // A catch-up asks from the newest held message. Anchor 4 shows that message 50
                   // was not taken in; had it been, the request would start with 50.
                   await(l.world.cubit->getMessagesAfterLoseConnection());
                   QCOMPARE(l.world.pageRequests(), QStringList{"4/0/5000/false/"});
               });
        QTest::newRow("a new topic starts one reload while it runs") << Scenario([](Loaded& l) {
            // Gives the channel a topic list. Without one an unknown topic starts no reload, as
            // the next row shows.
            await(l.world.cubit->loadTopics(5));
            QCOMPARE(l.topicRequests(5), 1);
            QSignalSpy published(l.world.cubit.get(), &MessengerCubit::stateChanged);
            Q_EMIT l.hub()->events()->messageEventsStream(
                messageEvent(channelMessage(50, 5, false, "fresh"), l.org()));
            // Sent without returning to the event loop, so this second unknown topic finds the
            // first one's reload still running.
            Q_EMIT l.hub()->events()->messageEventsStream(
                messageEvent(channelMessage(51, 5, false, "fresher"), l.org()));
            QCOMPARE(published.count(), 2);  // each message: applied and sorted at once
            // The one reload publishes the topics it found.
            QTRY_COMPARE(published.count(), 3);
            // One request from loadTopics and one reload for both new topics: 2, not 3.
            QCOMPARE(l.topicRequests(5), 2);
            // Once that reload ended, a new topic starts the next one.
            Q_EMIT l.hub()->events()->messageEventsStream(
                messageEvent(channelMessage(52, 5, false, "freshest"), l.org()));
            QTRY_COMPARE(l.topicRequests(5), 3);
        });
        QTest::newRow("a channel whose topics never loaded starts no reload")
            << Scenario([](Loaded& l) {
                   Q_EMIT l.hub()->events()->messageEventsStream(
                       messageEvent(channelMessage(50, 5, false, "fresh"), l.org()));
                   // That a request is not sent cannot be polled for, so the row gives a stray one
                   // time to reach the server before it counts.
                   QTest::qWait(50);
                   QCOMPARE(l.topicRequests(5), 0);
                   QCOMPARE(l.world.chat(1005)->lastMessageId, 50);
               });
        QTest::newRow("the user's own message: last message, topic preview, nothing unread")
            << Scenario([](Loaded& l) {
                   await(l.world.cubit->loadTopics(5));
                   // Marked unread on purpose: the sender, not the flag, must keep the user's own
                   // message out of the unread sets.
                   ServerMessage own = channelMessage(50, 5, true);
                   own.senderId = 7;
                   own.senderName = QStringLiteral("Me");
                   Q_EMIT l.hub()->events()->messageEventsStream(messageEvent(own, l.org()));
                   const ChatEntity* chat = l.world.chat(1005);
                   QCOMPARE(chat->lastMessageId, 50);
                   QCOMPARE(chat->lastMessageSenderName, QStringLiteral("Me"));
                   QVERIFY(chat->unreadMessages.isEmpty());
                   // The topic's newest id moves from 2 to 50 along with the chat's.
                   QCOMPARE(l.topic(1005, "general")->maxId, 50);
                   QCOMPARE(l.topic(1005, "general")->lastMessagePreview,
                            QStringLiteral("<p>m50</p>"));
                   QVERIFY(!l.state().unreadMessages.contains(50));
               });
        QTest::newRow("someone's unread message joins the chat, topic and folder sets")
            << Scenario([](Loaded& l) {
                   l.world.vendor.addFolder("all", "all");
                   // Folders and topics are loaded before the event, so that it finds sets of
                   // theirs to join.
                   await(l.world.cubit->loadFolders());
                   await(l.world.cubit->loadTopics(5));
                   Q_EMIT l.hub()->events()->messageEventsStream(
                       messageEvent(channelMessage(50, 5, true), l.org()));
                   QCOMPARE(l.world.chat(1005)->unreadMessages, OrderedIdSet({50}));
                   QCOMPARE(l.topic(1005, "general")->unreadMessages, OrderedIdSet({50}));
                   QVERIFY(l.state().unreadMessages.contains(50));
                   QVERIFY(l.state().folders.first().unreadMessages.contains(50));
                   // Channel 5 had the oldest last message, 2 against 3 and 4. Standing first now
                   // shows that the list was sorted again.
                   QCOMPARE(l.world.chatIds().first(), 1005);
               });
        QTest::newRow("a message of a chat not listed adds it, placed by date")
            << Scenario([](Loaded& l) {
                   // Muted on the server, but subscribed after the first load, so the cubit has
                   // not heard of it.
                   l.world.subscribe(9, true);
                   Q_EMIT l.hub()->events()->messageEventsStream(
                       messageEvent(channelMessage(50, 9, true), l.org()));
                   QCOMPARE(l.world.chatIds().first(), 1009);
                   const ChatEntity* chat = l.world.chat(1009);
                   // The chat is built from the event alone, which brings no subscription: no
                   // colour and not muted. A chat built by a load without a subscription gets a
                   // placeholder colour instead.
                   QCOMPARE(chat->colorString, std::nullopt);
                   QVERIFY(!chat->isMuted);
                   QCOMPARE(chat->unreadMessages, OrderedIdSet({50}));
               });
        QTest::newRow("read with the all mark empties every unread set") << Scenario([](Loaded& l) {
            // The id list is empty and the last argument is the all mark, so a handler that only
            // walked the ids would change nothing.
            Q_EMIT l.hub()->events()->messageFlagsEventsStream(
                flagsEvent(l.org(), UpdateMessageFlagsOp::add, MessageFlag::read, {}, true));
            QVERIFY(l.state().unreadMessages.isEmpty());
            for (const ChatEntity& chat : l.state().chats) QVERIFY(chat.unreadMessages.isEmpty());
            QVERIFY(l.state().messages.find(3)->flags->contains("read"));
        });
        QTest::newRow("read for messages not loaded changes no chat") << Scenario([](Loaded& l) {
            Q_EMIT l.hub()->events()->messageFlagsEventsStream(
                flagsEvent(l.org(), UpdateMessageFlagsOp::add, MessageFlag::read, {77, 78}));
            QCOMPARE(l.world.chat(l.direct)->unreadMessages, OrderedIdSet({3}));
            QCOMPARE(l.world.chat(1006)->unreadMessages, OrderedIdSet({4}));
        });
        QTest::newRow("unread again: the message rejoins its chat and topic")
            << Scenario([](Loaded& l) {
                   await(l.world.cubit->loadTopics(5));
                   // Removing the read flag is what makes a message unread. Message 2 is held and
                   // was loaded as read.
                   Q_EMIT l.hub()->events()->messageFlagsEventsStream(
                       flagsEvent(l.org(), UpdateMessageFlagsOp::remove, MessageFlag::read, {2}));
                   QCOMPARE(l.world.chat(1005)->unreadMessages, OrderedIdSet({2}));
                   QCOMPARE(l.topic(1005, "general")->unreadMessages, OrderedIdSet({2}));
                   QVERIFY(l.state().unreadMessages.contains(2));
                   // loadTopics selected the channel: the selection shows the new mark.
                   QCOMPARE(l.state().selectedChat->unreadMessages, OrderedIdSet({2}));
               });
        QTest::newRow("a flag event refreshes the selected chat") << Scenario([](Loaded& l) {
            // The selection is kept apart from the list, so the handler has to update both; this
            // row checks the selected one.
            l.world.cubit->selectChat(*l.world.chat(l.direct));
            Q_EMIT l.hub()->events()->messageFlagsEventsStream(
                flagsEvent(l.org(), UpdateMessageFlagsOp::add, MessageFlag::read, {3}));
            QVERIFY(l.state().selectedChat->unreadMessages.isEmpty());
        });
        QTest::newRow("starred changes only the flags") << Scenario([](Loaded& l) {
            // Only the read flag moves messages in or out of the unread sets. Message 3 gains a
            // flag and stays unread.
            Q_EMIT l.hub()->events()->messageFlagsEventsStream(
                flagsEvent(l.org(), UpdateMessageFlagsOp::add, MessageFlag::starred, {3}));
            QVERIFY(l.state().messages.find(3)->flags->contains("starred"));
            QCOMPARE(l.world.chat(l.direct)->unreadMessages, OrderedIdSet({3}));
            QVERIFY(l.state().unreadMessages.contains(3));
        });
        QTest::newRow("deleting a chat's only message removes the chat, even selected")
            << Scenario([](Loaded& l) {
                   l.world.cubit->selectChat(*l.world.chat(l.direct));
                   Q_EMIT l.hub()->events()->deleteMessageEventsStream(deleteEvent(l.org(), 3));
                   QCOMPARE(l.world.chat(l.direct), nullptr);
                   // The chat has left the list, yet the selection still names it. Code that takes
                   // the selected chat must not assume that it can be found in the list.
                   QCOMPARE(l.state().selectedChat->chatId, l.direct);
                   QVERIFY(!l.state().messages.contains(3));
                   QVERIFY(!l.state().unreadMessages.contains(3));
               });
        QTest::newRow("deleting the last message shows the one before") << Scenario([](Loaded& l) {
            // Channel 5 holds messages 1 and 2. With 2 gone, the chat falls back to 1, the newest
            // one still held.
            Q_EMIT l.hub()->events()->deleteMessageEventsStream(deleteEvent(l.org(), 2));
            QCOMPARE(l.world.chat(1005)->lastMessageId, 1);
            QCOMPARE(l.world.chat(1005)->lastMessagePreview, QStringLiteral("<p>m1</p>"));
        });
        QTest::newRow("deleting a topic's last message keeps the topic's preview") << Scenario(
            [](Loaded& l) {
                l.world.add(channelMessage(10, 5, false, "other"));
                // The added message is only on the server so far; the reset and a new first load
                // bring it into the state, which then holds 1, 2 and 10 for channel 5.
                l.world.cubit->resetState(l.org());
                await(l.world.cubit->getInitialMessages());
                l.world.topics.insert(5,
                                      QJsonArray{QJsonObject{{"name", "general"}, {"max_id", 2}},
                                                 QJsonObject{{"name", "other"}, {"max_id", 10}}});
                await(l.world.cubit->loadTopics(5));
                Q_EMIT l.hub()->events()->deleteMessageEventsStream(deleteEvent(l.org(), 10));
                QCOMPARE(l.world.chat(1005)->lastMessageId, 2);
                // The chat falls back from 10 to 2, but the topic keeps both its newest id and its
                // preview of the deleted message.
                QCOMPARE(l.topic(1005, "other")->maxId, 10);
                QCOMPARE(l.topic(1005, "other")->lastMessagePreview, QStringLiteral("<p>m10</p>"));
            });
        QTest::newRow("deleting a message not loaded changes nothing") << Scenario([](Loaded& l) {
            QSignalSpy published(l.world.cubit.get(), &MessengerCubit::stateChanged);
            // Message 99 is not held, so not even an unchanged state may be published.
            Q_EMIT l.hub()->events()->deleteMessageEventsStream(deleteEvent(l.org(), 99));
            QCOMPARE(published.count(), 0);
        });
        QTest::newRow("an edit of the last message shows its rendered form")
            << Scenario([](Loaded& l) {
                   // The event carries the raw text and then the rendered form. The rendered one
                   // goes into both the chat's preview and the held message.
                   Q_EMIT l.hub()->events()->updateMessageEventsStream(
                       editEvent(l.org(), 2, "**new**", "<p><strong>new</strong></p>"));
                   QCOMPARE(l.world.chat(1005)->lastMessagePreview,
                            QStringLiteral("<p><strong>new</strong></p>"));
                   QCOMPARE(l.state().messages.find(2)->content,
                            QStringLiteral("<p><strong>new</strong></p>"));
               });
        QTest::newRow("an edit without a rendered form shows its content")
            << Scenario([](Loaded& l) {
                   Q_EMIT l.hub()->events()->updateMessageEventsStream(
                       editEvent(l.org(), 3, "plain", ""));
                   QCOMPARE(l.world.chat(l.direct)->lastMessagePreview, QStringLiteral("plain"));
                   // Message 3 is unread, so the state holds it among the unread messages as well,
                   // and that copy has to take the edit too.
                   QCOMPARE(l.state().unreadMessages.find(3)->content, QStringLiteral("plain"));
               });
        QTest::newRow("an edit of an older message changes only the message")
            << Scenario([](Loaded& l) {
                   // Message 2 is the channel's last, so editing 1 must leave the preview alone.
                   Q_EMIT l.hub()->events()->updateMessageEventsStream(
                       editEvent(l.org(), 1, "old", "<p>old</p>"));
                   QCOMPARE(l.world.chat(1005)->lastMessagePreview, QStringLiteral("<p>m2</p>"));
                   QCOMPARE(l.state().messages.find(1)->content, QStringLiteral("<p>old</p>"));
               });
        QTest::newRow("a mute update marks the channel and outlives a rebuild")
            << Scenario([](Loaded& l) {
                   l.world.subscribe(5);
                   // Subscriptions are taken in by a load, so the new one needs a reset and
                   // another first load before the mute event.
                   l.world.cubit->resetState(l.org());
                   await(l.world.cubit->getInitialMessages());
                   Q_EMIT l.hub()->events()->subscriptionEventsStream(muteEvent(l.org(), 5, true));
                   QVERIFY(l.world.chat(1005)->isMuted);
                   // The unread page builds the channel's chat again from its messages.
                   l.world.add(channelMessage(60, 5, true));
                   await(l.world.cubit->getUnreadMessages());
                   QCOMPARE(l.world.chat(1005)->unreadMessages, OrderedIdSet({60}));
                   // Marking only the chat would not be enough: the rebuilt chat would come back
                   // unmuted unless the mute is also kept where the rebuild reads it.
                   QVERIFY(l.world.chat(1005)->isMuted);
               });
        QTest::newRow("a mute update for a channel without a chat changes nothing")
            << Scenario([](Loaded& l) {
                   QSignalSpy published(l.world.cubit.get(), &MessengerCubit::stateChanged);
                   Q_EMIT l.hub()->events()->subscriptionEventsStream(muteEvent(l.org(), 42, true));
                   QCOMPARE(published.count(), 0);
               });
        QTest::newRow("a topic policy reaches a listed topic only") << Scenario([](Loaded& l) {
            await(l.world.cubit->loadTopics(5));
            QSignalSpy published(l.world.cubit.get(), &MessengerCubit::stateChanged);
            // Channel 5 has a topic list, but no topic of this name in it, so the event neither
            // adds one nor publishes.
            Q_EMIT l.hub()->events()->userTopicEventsStream(
                userTopicEvent(l.org(), 5, "missing", TopicVisibilityPolicy::muted));
            QCOMPARE(published.count(), 0);
            Q_EMIT l.hub()->events()->userTopicEventsStream(
                userTopicEvent(l.org(), 5, "general", TopicVisibilityPolicy::muted));
            QCOMPARE(l.topic(1005, "general")->visibilityPolicy, TopicVisibilityPolicy::muted);
        });
        QTest::newRow("the next event clears the focused message") << Scenario([](Loaded& l) {
            // The third argument focuses message 2 in channel 5. The event below belongs to
            // channel 6, so focus is dropped even by a message of another chat.
            l.world.cubit->selectChat(*l.world.chat(1005), std::nullopt, 2);
            QCOMPARE(l.state().focusedMessageId, 2);
            Q_EMIT l.hub()->events()->messageEventsStream(
                messageEvent(channelMessage(50, 6), l.org()));
            QCOMPARE(l.state().focusedMessageId, std::nullopt);
        });
    }
    void handlers() {
        QFETCH(Scenario, scenario);
        Loaded loaded;
        // Keep this call last: a failed check inside a scenario returns from the scenario only,
        // and anything after this call would still run.
        scenario(loaded);
    }
};

// The moc include after this is required because the class with Q_OBJECT is defined in a source
// file, not in a header.
CORVALUND_TEST(MessengerLiveTest)
#include "messenger_live_test.moc"
