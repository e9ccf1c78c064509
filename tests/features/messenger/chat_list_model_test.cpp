#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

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
            Q_EMIT w.hub->messageEventsStream(
                messageEvent(channelMessage(20, 9), w.organizationId));
        };
        const Step oldChatToTop = [](ChatListWorld& w) {
            Q_EMIT w.hub->messageEventsStream(
                messageEvent(channelMessage(21, 1, true), w.organizationId));
        };
        const Step deleteOnly = [](ChatListWorld& w) {
            Q_EMIT w.hub->deleteMessageEventsStream(deleteEvent(w.organizationId, 3));
        };
        const Step edit = [](ChatListWorld& w) {
            Q_EMIT w.hub->updateMessageEventsStream(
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
        Q_EMIT world.hub->updateMessageEventsStream(
            editEvent(world.organizationId, 4, "x", "<p>x</p>"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().first().value<QModelIndex>().row(), 0);
        QCOMPARE(moved.count(), 0);
        Q_EMIT world.hub->messageEventsStream(
            messageEvent(channelMessage(9, 1), world.organizationId));
        QCOMPARE(moved.count(), 1);
        QCOMPARE(model.data(model.index(0), ChatListModel::LastMessageIdRole).toLongLong(), 9);
    }
};

CORVALUND_TEST(ChatListModelTest)
#include "chat_list_model_test.moc"
