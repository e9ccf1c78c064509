/*
 * Checks that a chat list model keeps its rows in step with the chat list's state, and which
 * signals it sends on the way. One case feeds rows straight into the model's apply(); the others
 * build a ChatListWorld, load messages through its cubit and emit server events on the hub. The
 * cubit then changes its state, the model follows, and the tests compare roles, rows and spied
 * signals with that state. The dataChanged spies are created after the loading, so they count just
 * the changes under test.
 */
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <ctime>
#include <optional>

#include "features/chat_list/chat_list_model.h"
#include "messenger_events.h"
#include "test_registry.h"

using namespace chat_list_events;
using test_support::await;

namespace {
using Step = std::function<void(ChatListWorld&)>;

// Reads the ids through index() and data(), as a view does, so the comparison with shown() covers
// what the model answers from outside. An empty model gives an empty list.
QList<qint64> rows(const ChatListModel& model) {
    QList<qint64> ids;
    for (int row = 0; row < model.rowCount(); ++row)
        ids.append(model.data(model.index(row), ChatListModel::ChatIdRole).toLongLong());
    return ids;
}

// The expected side for rows(). Both are lists and not sets, so the right chats in the wrong order
// fail too.
QList<qint64> shown(const MessengerState& state) {
    QList<qint64> ids;
    for (const ChatEntity& chat : state.visibleChats()) ids.append(chat.chatId);
    return ids;
}
// The process's time zone for one test; the one it had comes back afterwards.
class ZoneForTest {
public:
    explicit ZoneForTest(const QByteArray& zone) {
        // An unset variable leaves m_previous empty, while one set to an empty text is kept as a
        // value. The destructor needs this difference to unset the one and restore the other.
        if (qEnvironmentVariableIsSet("TZ")) m_previous = qgetenv("TZ");
        qputenv("TZ", zone);
        // The C library may go on using the zone it has already read, so the new TZ is sure to
        // count for local time only after tzset().
        tzset();
    }
    ~ZoneForTest() {
        if (m_previous)
            qputenv("TZ", *m_previous);
        else
            qunsetenv("TZ");
        // Needed after both branches, or later tests in this process could still convert with this
        // test's zone.
        tzset();
    }
    // A copy would put the old zone back a second time, possibly while the test still needs its
    // own.
    ZoneForTest(const ZoneForTest&) = delete;
    ZoneForTest& operator=(const ZoneForTest&) = delete;

private:
    std::optional<QByteArray> m_previous;
};

// Changes its own copy, so it can wrap a message inside one expression. A timestamp of 0 would not
// stay 0: ServerMessage::json() replaces it with the default time.
ServerMessage sentAt(ServerMessage message, qint64 timestamp) {
    message.timestamp = timestamp;
    return message;
}

using Change = std::function<void(ChatEntity&)>;

// A channel row with its last message, one unread message and a colour.
ChatEntity channelRow() {
    ChatEntity chat;
    // 1000 + channelId 5, the numbering of ServerMessage::recipientKey(). The cases of
    // changedRowNamesItsRoles start from this row, so a value altered here can turn one of their
    // changes into no change at all.
    chat.chatId = 1005;
    chat.type = ChatType::channel;
    chat.displayTitle = QStringLiteral("channel 5");
    chat.lastMessageId = 4;
    chat.lastMessagePreview = QStringLiteral("<p>m4</p>");
    chat.lastMessageDate = QDateTime::fromSecsSinceEpoch(1700000004, Qt::UTC);
    chat.lastMessageSenderName = QStringLiteral("Ann");
    chat.unreadMessages = {4};
    chat.channelId = 5;
    chat.colorString = QStringLiteral("#53B175");
    return chat;
}

TopicEntity topic(const QString& name, OrderedIdSet unread = {}) {
    TopicEntity topic;
    topic.topicName = name;
    topic.unreadMessages = std::move(unread);
    return topic;
}

// The roles of each dataChanged, sorted; an empty list where all roles were meant.
QList<QList<int>> changedRoles(const QSignalSpy& spy) {
    QList<QList<int>> changes;
    for (const QList<QVariant>& arguments : spy) {
        // The roles are the third argument of dataChanged, after the two corner indexes. Sorting
        // leaves the model free in the order it names them; the expected lists must therefore
        // stand in ascending role number.
        QList<int> roles = arguments.at(2).value<QList<int>>();
        std::sort(roles.begin(), roles.end());
        changes.append(roles);
    }
    return changes;
}
}  // namespace

// Lets addColumn and QFETCH carry these function types in a QVariant. The macro must stand outside
// any namespace.
Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(Change)

class ChatListModelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each step changes the list; the rows follow by inserts, removals, moves and changes.
    void followsTheState_data() {
        QTest::addColumn<QList<Step>>("steps");
        // One message in each of the channels 1 to 6, which gives the chats 1001 to 1006 with
        // message 6 as the newest.
        const Step load = [](ChatListWorld& w) {
            for (qint64 id = 1; id <= 6; ++id) w.add(channelMessage(id, id));
            await(w.cubit->getInitialMessages());
        };
        // No loaded message is in channel 9, so this event has to bring in a row for a chat the
        // list does not know yet.
        const Step newChat = [](ChatListWorld& w) {
            Q_EMIT w.hub->events()->messageEventsStream(
                messageEvent(channelMessage(20, 9), w.organizationId));
        };
        // Channel 1 holds the oldest message of the load, so message 21 has to lift chat 1001 over
        // the others.
        const Step oldChatToTop = [](ChatListWorld& w) {
            Q_EMIT w.hub->events()->messageEventsStream(
                messageEvent(channelMessage(21, 1, true), w.organizationId));
        };
        // Message 3 is the only one in channel 3, so its chat is left without any message.
        const Step deleteOnly = [](ChatListWorld& w) {
            Q_EMIT w.hub->events()->deleteMessageEventsStream(deleteEvent(w.organizationId, 3));
        };
        const Step edit = [](ChatListWorld& w) {
            Q_EMIT w.hub->events()->updateMessageEventsStream(
                editEvent(w.organizationId, 4, "x", "<p>x</p>"));
        };
        const Step search = [](ChatListWorld& w) { w.cubit->searchChats("channel 1"); };
        const Step clearSearch = [](ChatListWorld& w) { w.cubit->searchChats(""); };
        // The folder is chosen by position: "some" was added second, so it is 1, and allFolder
        // goes back to 0. It holds chats 1002 and 1005, so the later message to chat 1001 concerns
        // a chat outside the selected folder.
        const Step folder = [](ChatListWorld& w) {
            w.vendor.addFolder("all", "all");
            w.vendor.addFolder("some");
            w.vendor.addItem("some", 1002);
            w.vendor.addItem("some", 1005);
            await(w.cubit->loadFolders());
            await(w.cubit->selectFolder(1));
        };
        const Step allFolder = [](ChatListWorld& w) { await(w.cubit->selectFolder(0)); };
        const Step reset = [](ChatListWorld& w) { w.cubit->resetState(w.organizationId); };

        // The closing load fills the same model again after the reset, so both emptying and
        // refilling have to work through row signals.
        QTest::newRow("load, live changes, reset")
            << QList<Step>{load, newChat, oldChatToTop, deleteOnly, edit, reset, load};
        QTest::newRow("search and folders")
            << QList<Step>{load, search, newChat, clearSearch, folder, oldChatToTop, allFolder};
    }
    void followsTheState() {
        QFETCH(QList<Step>, steps);
        ChatListWorld world;
        // Attached while the cubit is still empty, so that even the first load must arrive as
        // inserted rows.
        ChatListModel model(world.cubit.get());
        // Checks on every model signal that counts, indexes and begin/end pairs agree, and fails
        // the running test when they don't.
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        for (const Step& step : steps) {
            step(world);
            QCOMPARE(rows(model), shown(world.cubit->state()));
            // Equal ids do not prove equal rows: an edit leaves the ids as they were and changes
            // only the preview.
            for (int row = 0; row < model.rowCount(); ++row)
                QCOMPARE(model.chatAt(row), world.cubit->state().visibleChats().at(row));
        }
        // A reset would give the right rows as well, but views lose their selection and place in
        // the list on one. None is accepted here, not even for resetState().
        QCOMPARE(resets.count(), 0);
    }

    // A change of one chat reaches the view as one changed row.
    void oneChangeIsOneRow() {
        ChatListWorld world;
        for (qint64 id = 1; id <= 4; ++id) world.add(channelMessage(id, id));
        await(world.cubit->getInitialMessages());
        ChatListModel model(world.cubit.get());
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
        // Message 4 is the newest of the four, so its chat is on row 0 and an edit gives it no
        // reason to move.
        Q_EMIT world.hub->events()->updateMessageEventsStream(
            editEvent(world.organizationId, 4, "x", "<p>x</p>"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().first().value<QModelIndex>().row(), 0);
        QCOMPARE(moved.count(), 0);
        // Channel 1 was the last row until now; message 9 takes it to the top in a single move.
        Q_EMIT world.hub->events()->messageEventsStream(
            messageEvent(channelMessage(9, 1), world.organizationId));
        QCOMPARE(moved.count(), 1);
        QCOMPARE(model.data(model.index(0), ChatListModel::LastMessageIdRole).toLongLong(), 9);
    }

    // A changed row names exactly the roles whose values changed; a change no role shows
    // replaces the row without a signal.
    void changedRowNamesItsRoles_data() {
        QTest::addColumn<Change>("change");
        QTest::addColumn<QList<int>>("roles");
        using M = ChatListModel;
        // {4} becomes {4, 5}, so the count goes from 1 to 2.
        QTest::newRow("one more unread")
            << Change([](ChatEntity& c) { c.unreadMessages.insert(5); })
            << QList<int>{M::UnreadCountRole};
        // {4} becomes {5}: the entity differs, but the count stays 1.
        QTest::newRow("as many unread, other ones")
            << Change([](ChatEntity& c) { c.unreadMessages = {5}; }) << QList<int>{};
        QTest::newRow("an edited last message")
            << Change([](ChatEntity& c) { c.lastMessagePreview = QStringLiteral("<p>x</p>"); })
            << QList<int>{M::LastMessagePreviewRole};
        // The date moves by a whole hour so that the HH:mm text changes too, in UTC from 22:13 to
        // 23:13. A shift of a few seconds could leave LastMessageTimeRole as it was.
        QTest::newRow("a newer last message of the same sender")
            << Change([](ChatEntity& c) {
                   c.lastMessageId = 9;
                   c.lastMessagePreview = QStringLiteral("<p>m9</p>");
                   c.lastMessageDate = c.lastMessageDate.addSecs(3600);
               })
            << QList<int>{M::LastMessageIdRole, M::LastMessagePreviewRole, M::LastMessageDateRole,
                          M::LastMessageTimeRole};
        QTest::newRow("another sender")
            << Change([](ChatEntity& c) { c.lastMessageSenderName = QStringLiteral("Bo"); })
            << QList<int>{M::LastMessageSenderNameRole};
        QTest::newRow("title") << Change([](ChatEntity& c) { c.displayTitle = "renamed"; })
                               << QList<int>{Qt::DisplayRole, M::DisplayTitleRole};
        QTest::newRow("avatar") << Change([](ChatEntity& c) { c.avatarUrl = "/a.png"; })
                                << QList<int>{M::AvatarUrlRole};
        QTest::newRow("pinned") << Change([](ChatEntity& c) { c.isPinned = true; })
                                << QList<int>{M::IsPinnedRole};
        QTest::newRow("muted") << Change([](ChatEntity& c) { c.isMuted = true; })
                               << QList<int>{M::IsMutedRole};
        QTest::newRow("colour") << Change([](ChatEntity& c) { c.colorString = "#112233"; })
                                << QList<int>{M::ColorStringRole, M::BackgroundColorRole};
        // Only the case of the letter differs from channelRow(), so the text role changes while
        // the colour read from it stays the same.
        QTest::newRow("the same colour spelt otherwise")
            << Change([](ChatEntity& c) { c.colorString = "#53b175"; })
            << QList<int>{M::ColorStringRole};
        QTest::newRow("an unreadable colour")
            << Change([](ChatEntity& c) { c.colorString = "x"; })
            << QList<int>{M::ColorStringRole, M::BackgroundColorRole};
        QTest::newRow("type") << Change([](ChatEntity& c) { c.type = ChatType::groupDirect; })
                              << QList<int>{M::TypeRole, M::IsChannelRole};
        QTest::newRow("topics loaded") << Change([](ChatEntity& c) {
            c.topics = QList<TopicEntity>{topic("a"), topic("b")};
        }) << QList<int>{M::HasTopicsRole, M::TopicCountRole};
        QTest::newRow("members") << Change([](ChatEntity& c) { c.memberIds = QList<qint64>{7}; })
                                 << QList<int>{};
    }
    void changedRowNamesItsRoles() {
        QFETCH(Change, change);
        QFETCH(QList<int>, roles);
        // Without a cubit the rows come from apply() alone, so a signal can only stem from the
        // call made here.
        ChatListModel model(nullptr);
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // An unchanged neighbour on row 0 puts the changed chat on row 1, so a model that reports
        // the first row, or both, is caught.
        ChatEntity other = channelRow();
        other.chatId = 1006;
        model.apply({other, channelRow()});
        ChatEntity changed = channelRow();
        change(changed);
        QSignalSpy spy(&model, &QAbstractItemModel::dataChanged);
        model.apply({other, changed});
        // Stands before the early return, because a change without a signal must still be stored
        // in the row.
        QCOMPARE(model.chatAt(1), changed);
        if (roles.isEmpty()) {
            QCOMPARE(spy.count(), 0);
            return;
        }
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.first().at(0).value<QModelIndex>().row(), 1);
        QCOMPARE(changedRoles(spy).first(), roles);
    }

    // The same from the chat list's own changes: a read mark (which changes a topic's unread
    // ids too), an edit and a mute each reach their row as the one role they change.
    void liveChangesNameTheirRoles() {
        ChatListWorld world;
        world.add(channelMessage(1, 5, true));
        world.add(channelMessage(2, 6));
        world.topics.insert(5, QJsonArray{QJsonObject{{"name", "general"}, {"max_id", 1}}});
        await(world.cubit->getInitialMessages());
        ChatListModel model(world.cubit.get());
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Loaded before the spy exists, so the topic roles are not counted. The read mark below
        // then finds a topic whose unread ids it changes along with the chat's.
        await(world.cubit->getChannelTopics(5));
        QSignalSpy spy(&model, &QAbstractItemModel::dataChanged);
        Q_EMIT world.hub->events()->messageFlagsEventsStream(
            flagsEvent(world.organizationId, UpdateMessageFlagsOp::add, MessageFlag::read, {1}));
        Q_EMIT world.hub->events()->updateMessageEventsStream(
            editEvent(world.organizationId, 2, "x", "<p>x</p>"));
        Q_EMIT world.hub->events()->subscriptionEventsStream(
            muteEvent(world.organizationId, 6, true));
        using M = ChatListModel;
        // One list for each event, in the order sent: chat 1005 is read, then chat 1006 is edited
        // and muted.
        QCOMPARE(changedRoles(spy),
                 (QList<QList<int>>{
                     {M::UnreadCountRole}, {M::LastMessagePreviewRole}, {M::IsMutedRole}}));
    }

    // The state keeps each chat's last message time as an instant; the view gets it in local
    // time, with the date, time of day and offset of the message's own local date, after a
    // load, a new message, an edit and a deletion. The evening in UTC is the next morning in
    // Kathmandu and the afternoon of summer time in St. John's.
    void lastMessageDateInLocalTime_data() {
        QTest::addColumn<QByteArray>("zone");
        QTest::newRow("UTC") << QByteArray("UTC");
        QTest::newRow("Kathmandu") << QByteArray("Asia/Kathmandu");
        QTest::newRow("St. John's") << QByteArray("America/St_Johns");
    }
    void lastMessageDateInLocalTime() {
        QFETCH(QByteArray, zone);
        // Declared first, so the zone is set before the world and the model handle any time, and
        // is put back only after both are destroyed.
        const ZoneForTest inZone(zone);
        // In Kathmandu this is 01:45 on 1 July, in St. John's 17:30 on 30 June.
        constexpr qint64 kEvening = 1719777600;  // 2024-06-30 20:00 UTC
        ChatListWorld world;
        world.add(sentAt(channelMessage(1, 1), kEvening));
        world.add(sentAt(channelMessage(2, 2), kEvening + 3 * 3600));
        // 00:01 UTC on 1 July: in UTC the two messages of channel 2 fall on different dates, while
        // in St. John's both are still on 30 June.
        world.add(sentAt(channelMessage(3, 2), kEvening + 4 * 3600 + 60));
        await(world.cubit->getInitialMessages());
        ChatListModel model(world.cubit.get());

        // QCOMPARE and QVERIFY return from this lambda only. After a failure the test still runs
        // the next events and checks, but already counts as failed.
        const auto check = [&](const QList<qint64>& lastIds) {
            const MessengerState& state = world.cubit->state();
            QCOMPARE(model.rowCount(), lastIds.size());
            QDateTime previous;
            for (int row = 0; row < model.rowCount(); ++row) {
                // Rows are matched with the unfiltered chats by position, which holds because this
                // test sets no search and no folder.
                const ChatEntity& chat = state.chats.at(row);
                QCOMPARE(chat.lastMessageId, lastIds.at(row));
                const MessageEntity* last = state.messages.find(chat.lastMessageId);
                QVERIFY(last);
                const QDateTime local = QDateTime::fromSecsSinceEpoch(last->timestamp);
                QCOMPARE(chat.lastMessageDate, local);
                if (row > 0) {
                    // Neighbours must compare as their freshly made local times do. Both
                    // directions are checked, so equal times have to come out as equal.
                    const QDateTime& before = state.chats.at(row - 1).lastMessageDate;
                    QCOMPARE(before < chat.lastMessageDate, previous < local);
                    QCOMPARE(before > chat.lastMessageDate, previous > local);
                }
                previous = local;
                const QModelIndex index = model.index(row);
                const QDateTime shown =
                    model.data(index, ChatListModel::LastMessageDateRole).toDateTime();
                QCOMPARE(shown.timeSpec(), Qt::LocalTime);
                QCOMPARE(shown.date(), local.date());
                QCOMPARE(shown.time(), local.time());
                QCOMPARE(shown.offsetFromUtc(), local.offsetFromUtc());
                QCOMPARE(model.data(index, ChatListModel::LastMessageTimeRole).toString(),
                         local.toString(QStringLiteral("HH:mm")));
            }
        };
        // Channel 2 leads with message 3, the newest; channel 1 follows with message 1.
        check({3, 1});
        Q_EMIT world.hub->events()->messageEventsStream(messageEvent(
            sentAt(channelMessage(4, 1), kEvening + 5 * 3600 + 120), world.organizationId));
        check({4, 3});
        Q_EMIT world.hub->events()->updateMessageEventsStream(
            editEvent(world.organizationId, 4, "x", "<p>x</p>"));
        check({4, 3});
        Q_EMIT world.hub->events()->deleteMessageEventsStream(deleteEvent(world.organizationId, 3));
        // Channel 2 falls back to message 2, its older one, and stays below channel 1.
        check({4, 2});
        Q_EMIT world.hub->events()->deleteMessageEventsStream(deleteEvent(world.organizationId, 4));
        // An older last message does not move the chat.
        check({1, 2});
    }
};

CORVALUND_TEST(ChatListModelTest)
#include "chat_list_model_test.moc"
