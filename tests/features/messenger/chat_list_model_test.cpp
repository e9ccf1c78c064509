#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <ctime>
#include <optional>

#include "features/messenger/chat_list_model.h"
#include "messenger_events.h"
#include "test_registry.h"

using namespace chat_list_events;
using test_support::await;

namespace {
using Step = std::function<void(ChatListWorld&)>;

QList<qint64> rows(const ChatListModel& model) {
    QList<qint64> ids;
    for (int row = 0; row < model.rowCount(); ++row)
        ids.append(model.data(model.index(row), ChatListModel::ChatIdRole).toLongLong());
    return ids;
}

QList<qint64> shown(const MessengerState& state) {
    QList<qint64> ids;
    for (const ChatEntity& chat : state.visibleChats()) ids.append(chat.chatId);
    return ids;
}
// The process's time zone for one test; the one it had comes back afterwards.
class ZoneForTest {
public:
    explicit ZoneForTest(const QByteArray& zone) {
        if (qEnvironmentVariableIsSet("TZ")) m_previous = qgetenv("TZ");
        qputenv("TZ", zone);
        tzset();
    }
    ~ZoneForTest() {
        if (m_previous)
            qputenv("TZ", *m_previous);
        else
            qunsetenv("TZ");
        tzset();
    }
    ZoneForTest(const ZoneForTest&) = delete;
    ZoneForTest& operator=(const ZoneForTest&) = delete;

private:
    std::optional<QByteArray> m_previous;
};

ServerMessage sentAt(ServerMessage message, qint64 timestamp) {
    message.timestamp = timestamp;
    return message;
}
}  // namespace

Q_DECLARE_METATYPE(Step)

class ChatListModelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each step changes the list; the rows follow by inserts, removals, moves and changes.
    void followsTheState_data() {
        QTest::addColumn<QList<Step>>("steps");
        const Step load = [](ChatListWorld& w) {
            for (qint64 id = 1; id <= 6; ++id) w.add(channelMessage(id, id));
            await(w.cubit->getInitialMessages());
        };
        const Step newChat = [](ChatListWorld& w) {
            Q_EMIT w.hub->events()->messageEventsStream(
                messageEvent(channelMessage(20, 9), w.organizationId));
        };
        const Step oldChatToTop = [](ChatListWorld& w) {
            Q_EMIT w.hub->events()->messageEventsStream(
                messageEvent(channelMessage(21, 1, true), w.organizationId));
        };
        const Step deleteOnly = [](ChatListWorld& w) {
            Q_EMIT w.hub->events()->deleteMessageEventsStream(deleteEvent(w.organizationId, 3));
        };
        const Step edit = [](ChatListWorld& w) {
            Q_EMIT w.hub->events()->updateMessageEventsStream(
                editEvent(w.organizationId, 4, "x", "<p>x</p>"));
        };
        const Step search = [](ChatListWorld& w) { w.cubit->searchChats("channel 1"); };
        const Step clearSearch = [](ChatListWorld& w) { w.cubit->searchChats(""); };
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

        QTest::newRow("load, live changes, reset")
            << QList<Step>{load, newChat, oldChatToTop, deleteOnly, edit, reset, load};
        QTest::newRow("search and folders")
            << QList<Step>{load, search, newChat, clearSearch, folder, oldChatToTop, allFolder};
    }
    void followsTheState() {
        QFETCH(QList<Step>, steps);
        ChatListWorld world;
        ChatListModel model(world.cubit.get());
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        for (const Step& step : steps) {
            step(world);
            QCOMPARE(rows(model), shown(world.cubit->state()));
            for (int row = 0; row < model.rowCount(); ++row)
                QCOMPARE(model.chatAt(row), world.cubit->state().visibleChats().at(row));
        }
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
        Q_EMIT world.hub->events()->updateMessageEventsStream(
            editEvent(world.organizationId, 4, "x", "<p>x</p>"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().first().value<QModelIndex>().row(), 0);
        QCOMPARE(moved.count(), 0);
        Q_EMIT world.hub->events()->messageEventsStream(
            messageEvent(channelMessage(9, 1), world.organizationId));
        QCOMPARE(moved.count(), 1);
        QCOMPARE(model.data(model.index(0), ChatListModel::LastMessageIdRole).toLongLong(), 9);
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
        const ZoneForTest inZone(zone);
        constexpr qint64 kEvening = 1719777600;  // 2024-06-30 20:00 UTC
        ChatListWorld world;
        world.add(sentAt(channelMessage(1, 1), kEvening));
        world.add(sentAt(channelMessage(2, 2), kEvening + 3 * 3600));
        world.add(sentAt(channelMessage(3, 2), kEvening + 4 * 3600 + 60));
        await(world.cubit->getInitialMessages());
        ChatListModel model(world.cubit.get());

        const auto check = [&](const QList<qint64>& lastIds) {
            const MessengerState& state = world.cubit->state();
            QCOMPARE(model.rowCount(), lastIds.size());
            QDateTime previous;
            for (int row = 0; row < model.rowCount(); ++row) {
                const ChatEntity& chat = state.chats.at(row);
                QCOMPARE(chat.lastMessageId, lastIds.at(row));
                const MessageEntity* last = state.messages.find(chat.lastMessageId);
                QVERIFY(last);
                const QDateTime local = QDateTime::fromSecsSinceEpoch(last->timestamp);
                QCOMPARE(chat.lastMessageDate, local);
                if (row > 0) {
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
        check({3, 1});
        Q_EMIT world.hub->events()->messageEventsStream(messageEvent(
            sentAt(channelMessage(4, 1), kEvening + 5 * 3600 + 120), world.organizationId));
        check({4, 3});
        Q_EMIT world.hub->events()->updateMessageEventsStream(
            editEvent(world.organizationId, 4, "x", "<p>x</p>"));
        check({4, 3});
        Q_EMIT world.hub->events()->deleteMessageEventsStream(deleteEvent(world.organizationId, 3));
        check({4, 2});
        Q_EMIT world.hub->events()->deleteMessageEventsStream(deleteEvent(world.organizationId, 4));
        // An older last message does not move the chat.
        check({1, 2});
    }
};

CORVALUND_TEST(ChatListModelTest)
#include "chat_list_model_test.moc"
