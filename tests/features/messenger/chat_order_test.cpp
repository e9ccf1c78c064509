/*
 * Feeds a chat list long random series of server events and checks after each one that the
 * published order is the one a full sort would give. Each round keeps a copy of the old list,
 * emits one event, rebuilds from the copy the list that event left, runs sortChats on it if that
 * kind of event sorts, and compares the result with the state and then the model's rows with the
 * visible chats. The series come from fixed seeds, so a failing row can be repeated. A second test
 * holds moveChat against QList::move.
 */
#include <QAbstractItemModelTester>
#include <QRandomGenerator>
#include <QTest>

#include "features/chat_list/chat_list_model.h"
#include "features/chat_list/chat_sorting.h"
#include "messenger_events.h"
#include "test_registry.h"

using namespace chat_list_events;
using test_support::await;

namespace {
constexpr qint64 kSelf = 7;
constexpr int kChannels = 6;
constexpr int kSteps = 400;

QList<qint64> ids(const QList<ChatEntity>& chats) {
    QList<qint64> list;
    for (const ChatEntity& chat : chats) list.append(chat.chatId);
    return list;
}

// Compared beside the ids, because a list can be in the right order and still carry a wrong pin
// mark.
QList<bool> pinMarks(const QList<ChatEntity>& chats) {
    QList<bool> marks;
    for (const ChatEntity& chat : chats) marks.append(chat.isPinned);
    return marks;
}

// The list an event left before any sort: the chats as they were ordered before it, each as it
// is now, a chat that went away left out, a new one at the end.
QList<ChatEntity> unsortedAfter(const QList<ChatEntity>& before, const QList<ChatEntity>& now) {
    // Holds pointers into now, which stay valid because now is not changed while this runs. With
    // before A, B, C and now C, D, A the result is A, C, D: B has no entry and is dropped, D was
    // never seen and goes last.
    QHash<qint64, const ChatEntity*> current;
    for (const ChatEntity& chat : now) current.insert(chat.chatId, &chat);
    QList<ChatEntity> list;
    QSet<qint64> seen;
    for (const ChatEntity& chat : before) {
        if (const ChatEntity* changed = current.value(chat.chatId)) list.append(*changed);
        seen.insert(chat.chatId);
    }
    for (const ChatEntity& chat : now)
        if (!seen.contains(chat.chatId)) list.append(chat);
    return list;
}

// Small dates, so that chats often tie.
ServerMessage randomMessage(QRandomGenerator& random, qint64 id, qint64 newest) {
    // Draws 0 to 9: 0 to 5 become channels 1 to 6, and 6 to 9 become direct chats with users 26 to
    // 29, none of which is kSelf.
    const int kind = random.bounded(kChannels + 4);
    ServerMessage message = kind < kChannels
                                ? channelMessage(id, 1 + kind, random.bounded(3) == 0,
                                                 QStringLiteral("topic %1").arg(random.bounded(3)))
                                : directMessage(id, random.bounded(4) == 0 ? kSelf : 20 + kind,
                                                {kSelf, 20 + kind}, random.bounded(3) == 0);
    // Mostly newer than anything held; sometimes as old as a held message or older.
    const int when = random.bounded(10);
    // With newest at 10 the offset is 10 or 11 in six draws of ten, 7 to 10 in two, and 0 to 10 in
    // two. The + 1 in the last case keeps the bound above zero while newest is still 0.
    message.timestamp = 1700000000 + (when < 6   ? newest + random.bounded(2)
                                      : when < 8 ? newest - random.bounded(4)
                                                 : random.bounded(int(newest) + 1));
    return message;
}
}  // namespace

class ChatOrderTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Live events move one chat at a time instead of sorting the whole list. After every
    // event that sorts, the published order must be the one the full sort gives the list the
    // event left; after every other event the order stays; and the view's rows follow it.
    void liveEventsKeepTheFullSortOrder_data() {
        // Columns must be added in the order the rows stream their values, with exactly matching
        // types, hence 1u for quint32. Every row has its own seed and so its own series of events.
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<bool>("personalFirst");
        QTest::addColumn<bool>("unmutedFirst");
        QTest::addColumn<bool>("pins");
        QTest::addColumn<QString>("search");
        QTest::newRow("no preference") << 1u << false << false << false << QString();
        QTest::newRow("pinned chats") << 2u << false << false << true << QString();
        QTest::newRow("pinned chats, searching")
            << 3u << false << false << true << QStringLiteral("channel");
        QTest::newRow("personal unread first") << 4u << true << false << true << QString();
        QTest::newRow("unmuted unread first") << 5u << false << true << false << QString();
        QTest::newRow("both preferences, searching")
            << 6u << true << true << true << QStringLiteral("user");
    }
    void liveEventsKeepTheFullSortOrder() {
        QFETCH(quint32, seed);
        QFETCH(bool, personalFirst);
        QFETCH(bool, unmutedFirst);
        QFETCH(bool, pins);
        QFETCH(QString, search);
        QRandomGenerator random(seed);

        ChatListWorld world;
        world.setSelf(kSelf);
        for (qint64 stream = 1; stream <= kChannels; ++stream)
            world.subscribe(stream, stream % 3 == 0);
        // Runs on from here into the live events, which start at id 31, so no message id is used
        // twice.
        qint64 nextId = 1;
        qint64 newest = 0;
        for (; nextId <= 30; ++nextId) {
            ServerMessage message = randomMessage(random, nextId, newest);
            // An older message must not pull newest back, hence the max. The base added in
            // randomMessage is taken off again, so newest stays a small offset.
            newest = std::max(newest, message.timestamp - 1700000000);
            world.add(message);
        }
        await(world.cubit->getInitialMessages());
        if (pins) {
            world.vendor.addFolder("all", "all");
            await(world.cubit->loadFolders());
            // Read once before pinning, since the first pin may reorder the list. Index 3 and the
            // last index name two different chats when there are at least five.
            const QList<qint64> chats = world.chatIds();
            await(world.cubit->pinChat(chats.at(3)));
            await(world.cubit->pinChat(chats.at(chats.size() - 1)));
        }
        world.cubit->applyChatSortingPreferences(personalFirst, unmutedFirst);
        world.cubit->searchChats(search);
        ChatListModel model(world.cubit.get());
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The same two values the cubit was given above; the expected order would otherwise follow
        // other rules than the published one.
        const ChatSortingPreferences preferences{personalFirst, unmutedFirst};
        const qint64 org = world.organizationId;

        // Ids of the messages that flag, delete and edit events may pick. It has to follow each
        // new message and each deletion.
        QList<qint64> held = world.cubit->state().messages.ids();
        for (int step = 0; step < kSteps; ++step) {
            const MessengerState& state = world.cubit->state();
            // A copy taken before the event, because the old order is the starting point of the
            // expected one.
            const QList<ChatEntity> before = state.chats;
            const int kind = random.bounded(10);
            // Set for new messages and mute changes. Flag changes, deletions and edits must leave
            // the order alone, so a chat whose message was just read keeps its place until a later
            // event sorts.
            bool sorts = false;
            // Half of the draws add a message. Fewer than five held ids also force one, so the
            // other branches never draw from an empty list.
            if (kind < 5 || held.size() < 5) {
                ServerMessage message = randomMessage(random, nextId++, newest);
                newest = std::max(newest, message.timestamp - 1700000000);
                // Nothing is awaited between the emit and the checks below, so the event must be
                // fully handled when the emit returns.
                Q_EMIT world.hub->events()->messageEventsStream(messageEvent(message, org));
                held.append(message.id);
                sorts = true;
            } else if (kind < 7) {
                const qint64 id = held.at(random.bounded(held.size()));
                const auto op =
                    random.bounded(2) ? UpdateMessageFlagsOp::add : UpdateMessageFlagsOp::remove;
                Q_EMIT world.hub->events()->messageFlagsEventsStream(
                    flagsEvent(org, op, MessageFlag::read, {id}));
            } else if (kind < 8) {
                // Taken out of held, so that no later event names a deleted message.
                const qint64 id = held.takeAt(random.bounded(held.size()));
                Q_EMIT world.hub->events()->deleteMessageEventsStream(deleteEvent(org, id));
            } else if (kind < 9) {
                const qint64 stream = 1 + random.bounded(kChannels);
                Q_EMIT world.hub->events()->subscriptionEventsStream(
                    muteEvent(org, stream, random.bounded(2)));
                sorts = true;
            } else {
                const qint64 id = held.at(random.bounded(held.size()));
                Q_EMIT world.hub->events()->updateMessageEventsStream(
                    editEvent(org, id, "e", QStringLiteral("<p>e%1</p>").arg(step)));
            }

            // Tied chats may owe their place to the order they had before, so the full sort gets
            // the rebuilt list and not the published one.
            const QList<ChatEntity> unsorted = unsortedAfter(before, state.chats);
            const QList<ChatEntity> expected =
                sorts ? sortChats(unsorted, state.pinnedChats, preferences) : unsorted;
            QCOMPARE(ids(state.chats), ids(expected));
            QCOMPARE(pinMarks(state.chats), pinMarks(expected));
            const QList<ChatEntity> visible = state.visibleChats();
            // Checked first, so that the loop below stays within visible.
            QCOMPARE(model.rowCount(), int(visible.size()));
            for (int row = 0; row < model.rowCount(); ++row)
                QCOMPARE(model.chatAt(row), visible.at(row));
        }
    }

    // Moving one chat shifts the others by one place, each with every field intact, as
    // QList::move does.
    void moveChatShiftsTheOthers_data() {
        QTest::addColumn<qsizetype>("from");
        QTest::addColumn<qsizetype>("to");
        // Both numbers are final positions, as in QList::move: 1 to 3 turns 0, 1, 2, 3, 4 into 0,
        // 2, 3, 1, 4.
        QTest::newRow("first to last") << qsizetype(0) << qsizetype(4);
        QTest::newRow("last to first") << qsizetype(4) << qsizetype(0);
        QTest::newRow("down inside") << qsizetype(1) << qsizetype(3);
        QTest::newRow("up inside") << qsizetype(3) << qsizetype(1);
        QTest::newRow("one down") << qsizetype(2) << qsizetype(3);
        QTest::newRow("in place") << qsizetype(2) << qsizetype(2);
    }
    void moveChatShiftsTheOthers() {
        QFETCH(qsizetype, from);
        QFETCH(qsizetype, to);
        QList<ChatEntity> chats;
        for (int i = 0; i < 5; ++i) {
            ChatEntity chat = ChatEntity::createChatFromMessage(
                i % 2 ? directMessage(i + 1, 20 + i, {kSelf, 20 + i}, true).entity()
                      : channelMessage(i + 1, 1 + i, true).entity());
            // Gives each row a list and a string of its own, so that a field left behind by the
            // move shows up in the comparison.
            chat.topics = QList<TopicEntity>{TopicEntity{}};
            chat.colorString = QStringLiteral("#%1").arg(i);
            chats.append(chat);
        }
        QList<ChatEntity> expected = chats;
        expected.move(from, to);
        const QList<ChatEntity> before = chats;  // shares the rows: the move must detach
        const QList<ChatEntity> original = before;
        moveChat(chats, from, to);
        QCOMPARE(chats, expected);
        QCOMPARE(before, original);
    }
};

// The moc include below is needed because a Q_OBJECT class declared in a .cpp file has its
// meta-object code compiled into the same unit.
CORVALUND_TEST(ChatOrderTest)
#include "chat_order_test.moc"
