/*
 * Checks what stands behind the rows of the chat list: badge texts, menu placement, the order of
 * pinned chats, the folder picker, and the topic and chat models. The first tests pass small
 * hand-made entities through plain functions, mostly from data tables. The later ones fill a
 * ChatListWorld, load its cubit, attach a model or picker, and then act through the cubit, the
 * model or a server event and read the outcome back. The order of the setup matters: messages are
 * added before getInitialMessages, folders before loadFolders, and pins come after both.
 */
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <QCoroTimer>

#include <chrono>

#include "features/chat_list/chat_list_model.h"
#include "features/chat_list/chat_list_views.h"
#include "features/chat_list/context_menu_slot.h"
#include "features/chat_list/topic_list_model.h"
#include "features/folders/select_folders_dialog_state.h"
#include "features/pins/pinned_chats_order.h"
#include "messenger_events.h"
#include "test_registry.h"

using namespace chat_list_events;
using test_support::await;

namespace {
// Sets the three fields the order tests look at; the rest keep their defaults.
ChatEntity chat(qint64 id, bool pinned = false) {
    ChatEntity made;
    made.chatId = id;
    made.displayTitle = QStringLiteral("chat %1").arg(id);
    made.isPinned = pinned;
    return made;
}

// None of these is marked pinned, so where they appear in a pinned list, the pin entries put them
// there.
QList<ChatEntity> chats(const QList<qint64>& ids) {
    QList<ChatEntity> out;
    for (qint64 id : ids) out.append(chat(id));
    return out;
}

QList<qint64> idsOf(const QList<ChatEntity>& list) {
    QList<qint64> ids;
    for (const ChatEntity& c : list) ids.append(c.chatId);
    return ids;
}

// Leaving out order or updatedDay leaves that field unset, which is a case of its own in the
// sorting of pins. The day is a day of one fixed month, so a larger number is a later update.
PinnedChatEntity pin(qint64 chatId, const QString& uuid, std::optional<qint64> order = {},
                     std::optional<int> updatedDay = {}) {
    PinnedChatEntity made;
    made.chatId = chatId;
    made.folderItemUuid = uuid;
    made.orderIndex = order;
    if (updatedDay) made.updatedAt = QDateTime(QDate(2024, 1, *updatedDay), QTime(12, 0), Qt::UTC);
    return made;
}

// Writes each update as uuid:index, such as b:0, so that one comparison covers entries, numbers
// and sequence and a failure is easy to read.
QStringList updatesText(const QList<PinnedChatOrderUpdate>& updates) {
    QStringList out;
    for (const PinnedChatOrderUpdate& u : updates)
        out.append(QStringLiteral("%1:%2").arg(u.folderItemUuid).arg(u.orderIndex));
    return out;
}

FolderEntity folder(const QString& uuid, FolderSystemType type = FolderSystemType::created) {
    FolderEntity made;
    made.uuid = uuid;
    made.title = uuid.toUpper();
    made.systemType = type;
    made.backgroundColor = 0xFF336699;
    return made;
}

QStringList topicNames(const TopicListModel& model) {
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names.append(model.data(model.index(row), TopicListModel::TopicNameRole).toString());
    return names;
}
}  // namespace

// Lets these types be columns of a QTest data table, which carries its values by meta type. The
// macro has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(ContextMenuPlacement)
Q_DECLARE_METATYPE(QList<ChatEntity>)
Q_DECLARE_METATYPE(QList<PinnedChatEntity>)

class ChatRowsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void badgeText_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        // A plain string literal streamed into a row is stored as a QString, so it fits the
        // column.
        QTest::newRow("none") << 0 << "";
        QTest::newRow("negative") << -3 << "";
        QTest::newRow("one") << 1 << "1";
        // Last count written out in full; the next row is the first to be cut to 999+.
        QTest::newRow("999") << 999 << "999";
        QTest::newRow("1000") << 1000 << "999+";
        QTest::newRow("many") << 123456 << "999+";
    }
    void badgeText() {
        QFETCH(int, count);
        QFETCH(QString, text);
        QCOMPARE(ChatListViews::instance()->badgeText(count), text);
    }

    // The menu keeps 8 from the edges and opens upwards when too little stays below.
    void menuPlacement_data() {
        QTest::addColumn<QPointF>("pointer");
        QTest::addColumn<QSizeF>("window");
        QTest::addColumn<qreal>("minBelow");
        // Expected values read left, downwards, top, bottom. A menu that opens downwards is placed
        // by top, one that opens upwards by bottom, measured from the window's lower edge; the
        // other of the two stays 0.
        QTest::addColumn<ContextMenuPlacement>("expected");
        const QSizeF window(1000, 700);
        QTest::newRow("room enough")
            << QPointF(100, 100) << window << 56.0 << ContextMenuPlacement{100, true, 100, 0};
        QTest::newRow("near the left edge")
            << QPointF(2, 100) << window << 56.0 << ContextMenuPlacement{8, true, 100, 0};
        // The limit is the menu's width of 270 plus the margin of 8, so in a window of 1000 the
        // menu starts no further right than 722.
        QTest::newRow("near the right edge: at most W - 278")
            << QPointF(990, 100) << window << 56.0 << ContextMenuPlacement{722, true, 100, 0};
        QTest::newRow("57 below after the margin: downwards")
            << QPointF(100, 635) << window << 56.0 << ContextMenuPlacement{100, true, 635, 0};
        // 700 - 636 - 8 leaves exactly 56, which must be exceeded to open downwards. The menu then
        // opens upwards with its bottom at 700 - 636 = 64. One pixel higher, in the row above, 57
        // are left and it opens downwards.
        QTest::newRow("56 below after the margin: upwards")
            << QPointF(100, 636) << window << 56.0 << ContextMenuPlacement{100, false, 0, 64};
        QTest::newRow("topic menu threshold 52")
            << QPointF(100, 640) << window << 52.0 << ContextMenuPlacement{100, false, 0, 60};
        // 250 - 278 is negative, so the right limit lies left of the margin; the left margin must
        // win.
        QTest::newRow("window narrower than the menu: at the left margin")
            << QPointF(100, 100) << QSizeF(250, 700) << 56.0
            << ContextMenuPlacement{8, true, 100, 0};
    }
    void menuPlacement() {
        QFETCH(QPointF, pointer);
        QFETCH(QSizeF, window);
        QFETCH(qreal, minBelow);
        QFETCH(ContextMenuPlacement, expected);
        const ContextMenuPlacement placed = placeContextMenu(
            pointer.x(), pointer.y(), window.width(), window.height(), 270, minBelow);
        QCOMPARE(placed.left, expected.left);
        QCOMPARE(placed.downwards, expected.downwards);
        QCOMPARE(placed.top, expected.top);
        QCOMPARE(placed.bottom, expected.bottom);
    }

    void reorder_data() {
        // Here to is the gap the chat is dropped into, counted before it is taken out. Moving 0 to
        // 3 puts chat 1 in front of chat 4, so it ends at index 2 and not 3.
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QList<qint64>>("order");
        QTest::addColumn<QStringList>("updates");
        QTest::newRow("first below the third")
            << 0 << 3 << QList<qint64>{2, 3, 1, 4} << QStringList{"b:0", "c:1", "a:2", "d:3"};
        QTest::newRow("last to the top")
            << 3 << 0 << QList<qint64>{4, 1, 2, 3} << QStringList{"d:0", "a:1", "b:2", "c:3"};
        // Even a drop that changes nothing yields an update for every pinned chat.
        QTest::newRow("in place") << 1 << 1 << QList<qint64>{1, 2, 3, 4}
                                  << QStringList{"a:0", "b:1", "c:2", "d:3"};
    }
    void reorder() {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QList<qint64>, order);
        QFETCH(QStringList, updates);
        const QList<PinnedChatEntity> pins{pin(1, "a", 0), pin(2, "b", 1), pin(3, "c", 2),
                                           pin(4, "d", 3)};
        const QList<ChatEntity> moved = reorderedChats(chats({1, 2, 3, 4}), from, to);
        QCOMPARE(idsOf(moved), order);
        QCOMPARE(updatesText(buildPinnedOrderUpdates(moved, pins)), updates);
    }

    void updatesSkipChatsWithoutEntryAndTakeTheLaterDuplicate() {
        const QList<PinnedChatEntity> pins{pin(1, "old"), pin(3, "c"), pin(1, "new")};
        // Chat 2 has no pin entry and gets no update, yet it still counts as place 0, so the
        // numbers begin at 1. Chat 1 has two entries, and the later one, new, is used.
        QCOMPARE(updatesText(buildPinnedOrderUpdates(chats({2, 1, 3}), pins)),
                 (QStringList{"new:1", "c:2"}));
        QVERIFY(buildPinnedOrderUpdates(chats({1, 2}), {}).isEmpty());
        QVERIFY(buildPinnedOrderUpdates({}, pins).isEmpty());
    }

    void editList_data() {
        QTest::addColumn<QList<ChatEntity>>("shown");
        QTest::addColumn<QList<PinnedChatEntity>>("pins");
        QTest::addColumn<QList<qint64>>("expected");
        QTest::newRow("no entries: the chats marked pinned, as shown")
            << QList<ChatEntity>{chat(5, true), chat(6), chat(7, true)} << QList<PinnedChatEntity>{}
            << QList<qint64>{5, 7};
        // Entry c has index 0 and b has 1, so chats 3 and 2 lead; chat 1 has no index and follows.
        // The chats carry no pin mark: once there are entries, they decide.
        QTest::newRow("by order index, indexed first")
            << chats({1, 2, 3})
            << QList<PinnedChatEntity>{pin(1, "a"), pin(2, "b", 1), pin(3, "c", 0)}
            << QList<qint64>{3, 2, 1};
        // Day 9 comes before day 1, and the entry without a date goes last.
        QTest::newRow("without indexes: the later update first")
            << chats({1, 2, 3})
            << QList<PinnedChatEntity>{pin(1, "a", {}, 1), pin(2, "b", {}, 9), pin(3, "c")}
            << QList<qint64>{2, 1, 3};
        // Chat 1 has the lower index but is not among the shown chats, so its entry adds no row.
        QTest::newRow("a pinned chat hidden by the search is left out")
            << chats({2}) << QList<PinnedChatEntity>{pin(1, "a", 0), pin(2, "b", 1)}
            << QList<qint64>{2};
    }
    void editList() {
        QFETCH(QList<ChatEntity>, shown);
        QFETCH(QList<PinnedChatEntity>, pins);
        QFETCH(QList<qint64>, expected);
        QCOMPARE(idsOf(pinnedChatsForEdit(shown, pins)), expected);
    }

    // The pin-order list of the selected folder follows its pinned chats; a drop moves one
    // row and reports every pinned row's place; another folder starts from its stored order.
    void pinOrderRows() {
        ChatListWorld world;
        // The order of these two calls gives the folder indexes used below: 0 for all, 1 for work.
        world.vendor.addFolder("all", "all");
        world.vendor.addFolder("work");
        // Channel 5 shows up as chat 1005, and so on to 1008. Chat 1006 is never pinned and must
        // not appear in the model.
        for (qint64 stream = 5; stream <= 8; ++stream) world.add(channelMessage(stream, stream));
        await(world.cubit->getInitialMessages());
        await(world.cubit->loadFolders());

        PinnedChatsOrderModel model;
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Attached before anything is pinned, so the rows checked later must have come from
        // following the cubit.
        model.setCubit(world.cubit.get());
        QCOMPARE(model.rowCount(), 0);
        for (qint64 chatId : {1005, 1007, 1008}) await(world.cubit->pinChat(chatId));
        const auto rows = [&model] {
            QList<qint64> ids;
            for (int row = 0; row < model.rowCount(); ++row)
                ids.append(model.index(row).data(PinnedChatsOrderModel::ChatIdRole).toLongLong());
            return ids;
        };
        // The folder's own order: its pin entries, ties in the order shown.
        const auto storedOrder = [&world] {
            const MessengerState& state = world.cubit->state();
            return idsOf(pinnedChatsForEdit(state.visibleChats(), state.pinnedChats));
        };
        const QList<qint64> stored = rows();
        QCOMPARE(stored, storedOrder());
        // Compared as a set, because this line is about which chats are there; their order was
        // checked just above.
        QCOMPARE(QSet<qint64>(stored.begin(), stored.end()), (QSet<qint64>{1005, 1007, 1008}));

        QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
        QSignalSpy reported(&model, &PinnedChatsOrderModel::orderChanged);
        // The target is a gap, as in reorderedChats: 3 is the end of three rows, so the first row
        // becomes the last.
        model.move(0, 3);
        const QList<qint64> dropped{stored[1], stored[2], stored[0]};
        QCOMPARE(rows(), dropped);
        // One rowsMoved, so that a view can shift the row it already has.
        QCOMPARE(moved.size(), 1);
        QCOMPARE(reported.size(), 1);
        // The signal's list holds all three pinned rows and not just the moved one, since a drop
        // renumbers its neighbours too.
        QCOMPARE(reported.first().first().toList().size(), 3);
        // A new message keeps the dropped order.
        Q_EMIT world.hub->events()->messageEventsStream(
            messageEvent(channelMessage(20, dropped[1] - 1000), world.organizationId));
        // Waits until the message has brought its chat to the top of the state. Only then does the
        // next check show that the dropped order withstands a change in the list.
        QTRY_COMPARE(world.cubit->state().chats.first().chatId, dropped[1]);
        QCOMPARE(rows(), dropped);

        await(world.cubit->selectFolder(1));
        QCOMPARE(rows(), QList<qint64>{});
        await(world.cubit->selectFolder(0));
        // Compared with a fresh storedOrder() and not with dropped, because coming back to a
        // folder takes the rows from the state again.
        QCOMPARE(rows(), storedOrder());
    }

    // Ticked uuids keep the order they were ticked in; a load failure leaves nothing to save.
    void folderPicker() {
        // Declared before the picker, so it is still there while the save callback holds a
        // reference to it.
        QList<QList<QString>> saved;
        SelectFoldersDialogState picker;
        picker.start(
            {folder("all", FolderSystemType::all), folder("work"), folder("home"), folder("news")},
            []() -> QCoro::Task<QList<QString>> {
                // No folder in the list above has the uuid gone. It must stay among the chosen
                // ones all the same, or saving would silently drop it.
                QList<QString> ids{"home", "gone"};
                co_return ids;
            },
            [&saved](QList<QString> ids) -> QCoro::Task<> {
                // The pause makes the save end later than the call, so that saving() can be seen
                // as true below. The ids are taken by value because they are used after this
                // suspension.
                co_await QCoro::sleepFor(std::chrono::milliseconds(5));
                saved.append(ids);
            });
        QTRY_VERIFY(picker.loaded());
        QCOMPARE(picker.folders().size(), 3);  // never "All"
        QCOMPARE(picker.folders().first().toMap().value("uuid").toString(), QStringLiteral("work"));
        QCOMPARE(picker.chosen(), (QStringList{"home", "gone"}));
        // From home, gone the steps give: home, gone, work; then gone, work; gone, work, news;
        // gone, news; gone, news, work. Ticking work a second time changes nothing, whereas
        // unticking and ticking it again moved it to the end.
        picker.setChosen("work", true);
        picker.setChosen("home", false);
        picker.setChosen("news", true);
        picker.setChosen("work", false);
        picker.setChosen("work", true);
        picker.setChosen("work", true);
        QSignalSpy done(&picker, &SelectFoldersDialogState::saved);
        picker.save();
        QVERIFY(picker.saving());
        QTRY_COMPARE(done.size(), 1);
        QVERIFY(!picker.saving());
        QCOMPARE(saved, (QList<QList<QString>>{{"gone", "news", "work"}}));

        SelectFoldersDialogState failing;
        bool saveCalled = false;
        failing.start(
            {folder("work")},
            []() -> QCoro::Task<QList<QString>> {
                throw std::runtime_error("offline");
                // Never reached, but it makes the lambda a coroutine, so the exception ends up in
                // the task instead of being thrown at the caller.
                co_return QList<QString>{};
            },
            [&saveCalled](QList<QString>) -> QCoro::Task<> {
                saveCalled = true;
                co_return;
            });
        // loaded() becomes true after a failure as well, so it has to be read together with
        // loadFailed().
        QTRY_VERIFY(failing.loaded());
        QVERIFY(failing.loadFailed());
        failing.save();
        QVERIFY(!failing.saving());
        QVERIFY(!saveCalled);
    }

    // The picker of a real chat: loads the chat's folders and saves a new set through the
    // chat list.
    void folderPickerForChat() {
        ChatListWorld world;
        world.vendor.addFolder("all", "all");
        world.vendor.addFolder("f1");
        world.vendor.addFolder("f2");
        world.add(channelMessage(1, 5));
        await(world.cubit->getInitialMessages());
        await(world.cubit->loadFolders());
        // Stored before the picker starts, so that it has one folder to load as already chosen.
        await(world.cubit->setFoldersForChat({"f1"}, 1005));

        SelectFoldersDialogState picker;
        picker.startForChat(world.cubit.get(), 1005);
        QTRY_VERIFY(picker.loaded());
        QVERIFY(!picker.loadFailed());
        QCOMPARE(picker.chosen(), QStringList{"f1"});
        picker.setChosen("f1", false);
        picker.setChosen("f2", true);
        QSignalSpy done(&picker, &SelectFoldersDialogState::saved);
        picker.save();
        QTRY_COMPARE(done.size(), 1);
        // Asked of the cubit and not of the picker, to show that the new set replaced the old one
        // where it is kept.
        QCOMPARE(await(world.cubit->getFolderIdsForChat(1005)), QList<QString>{"f2"});
    }

    // Newest topic first, ten at most until all are asked for, placeholders until loaded, and
    // the selection marked on its row only.
    void topicsOfAChannel() {
        ChatListWorld world;
        // Message 11 is the one unread message in channel 5, which gives topic t11 its unread
        // count of 1.
        for (int i = 1; i <= 11; ++i)
            world.add(channelMessage(i, 5, i == 11, QStringLiteral("t%1").arg(i)));
        world.add(channelMessage(20, 6, false, QStringLiteral("t11")));
        QJsonArray topics;
        for (int i = 1; i <= 11; ++i)
            topics.append(QJsonObject{{"name", QStringLiteral("t%1").arg(i)}, {"max_id", i}});
        // Topics are kept under the channel's id, 5, while the model is given the chat id, 1005.
        world.topics.insert(5, topics);
        world.topics.insert(6, QJsonArray{QJsonObject{{"name", "t11"}, {"max_id", 20}}});
        await(world.cubit->getInitialMessages());

        TopicListModel model;
        QAbstractItemModelTester tester(&model);
        model.setLimit(10);
        model.setChatId(1005);
        model.setCubit(world.cubit.get());
        QVERIFY(!model.loaded());
        // Four placeholder rows stand in until the topics are loaded, whatever the limit of 10
        // says. They are numbered here; without distinct placeholders all four read the same.
        QCOMPARE(topicNames(model), (QStringList{"Topic 0", "Topic 1", "Topic 2", "Topic 3"}));
        model.setDistinctPlaceholders(false);
        QCOMPARE(topicNames(model), (QStringList{"Topic 0", "Topic 0", "Topic 0", "Topic 0"}));

        await(world.cubit->getChannelTopics(5));
        await(world.cubit->getChannelTopics(6));
        QVERIFY(model.loaded());
        // The total ignores the limit. Ten rows, newest first, run from t11 to t2, so t1 is the
        // one cut off.
        QCOMPARE(model.total(), 11);
        QCOMPARE(model.rowCount(), 10);
        QCOMPARE(topicNames(model).first(), QStringLiteral("t11"));
        QCOMPARE(topicNames(model).last(), QStringLiteral("t2"));
        QCOMPARE(model.data(model.index(0), TopicListModel::UnreadCountRole).toInt(), 1);
        // A limit of -1 shows every topic.
        model.setLimit(-1);
        QCOMPARE(model.rowCount(), 11);

        // The same topic name under another channel is not selected.
        world.cubit->selectChat(*world.chat(1006), QStringLiteral("t11"));
        QVERIFY(!model.data(model.index(0), TopicListModel::SelectedRole).toBool());
        // Both spies start after the first selection, so they count just the move of the selection
        // to this channel: one changed row and no reset.
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        world.cubit->selectChat(*world.chat(1005), QStringLiteral("t11"));
        QVERIFY(model.data(model.index(0), TopicListModel::SelectedRole).toBool());
        QCOMPARE(changed.size(), 1);
        QCOMPARE(reset.size(), 0);
    }

    // A pin from a row's menu marks its chat pending until the pin is stored and the list
    // re-sorted: the mark follows the chat to the top, not the row it was on.
    void pinPendingFollowsTheChat() {
        ChatListWorld world;
        world.add(channelMessage(1, 5));
        world.add(channelMessage(2, 6));
        await(world.cubit->getInitialMessages());
        world.vendor.addFolder("all", "all");
        await(world.cubit->loadFolders());
        ChatListModel model(world.cubit.get());
        QAbstractItemModelTester tester(&model);
        const auto at = [&model](int row, int role) { return model.data(model.index(row), role); };
        // Chat 1006 has the newer message, so 1005 starts on row 1 and has a row to climb.
        QCOMPARE(at(1, ChatListModel::ChatIdRole).toLongLong(), 1005);

        model.setPinned(1005, true);
        // Checked without waiting, as the mark must be there as soon as setPinned returns.
        QVERIFY(at(1, ChatListModel::PinPendingRole).toBool());
        QVERIFY(!at(0, ChatListModel::PinPendingRole).toBool());
        // Looks at both rows in one condition, because the chat changes from row 1 to row 0 while
        // the pin is being stored.
        QTRY_VERIFY(!at(0, ChatListModel::PinPendingRole).toBool() &&
                    !at(1, ChatListModel::PinPendingRole).toBool());
        QCOMPARE(at(0, ChatListModel::ChatIdRole).toLongLong(), 1005);
        QVERIFY(at(0, ChatListModel::IsPinnedRole).toBool());
    }

    // Expansion is kept by chat id across moves, and clearing the selection collapses all.
    void rowMarks() {
        ChatListWorld world;
        world.add(channelMessage(1, 5));
        world.add(channelMessage(2, 6));
        await(world.cubit->getInitialMessages());
        ChatListModel model(world.cubit.get());
        QAbstractItemModelTester tester(&model);
        // Finds the row by chat id on each call, since rows may move between checks. A chat that
        // is not in the model also counts as not expanded.
        const auto expandedOf = [&model](qint64 chatId) {
            for (int row = 0; row < model.rowCount(); ++row)
                if (model.data(model.index(row), ChatListModel::ChatIdRole).toLongLong() == chatId)
                    return model.data(model.index(row), ChatListModel::ExpandedRole).toBool();
            return false;
        };
        // There must be a selection for unselectChat to clear further down.
        world.cubit->selectChat(*world.chat(1005));
        model.setExpanded(1005, true);
        // Set as well, so that the end of the test can tell it apart from expansion, which the
        // cleared selection takes away.
        model.setAllTopicsShown(1005, true);
        QVERIFY(expandedOf(1005));
        QVERIFY(!expandedOf(1006));
        // A new message moves the other chat up; the mark stays with its chat.
        Q_EMIT world.hub->events()->messageEventsStream(
            messageEvent(channelMessage(3, 6), world.organizationId));
        QTRY_COMPARE(model.data(model.index(0), ChatListModel::ChatIdRole).toLongLong(), 1006);
        QVERIFY(expandedOf(1005));

        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        world.cubit->unselectChat();
        QVERIFY(!expandedOf(1005));
        // Collapsing is announced by a single dataChanged.
        QCOMPARE(changed.size(), 1);
        // All topics shown is the row's own; only its button changes it.
        for (int row = 0; row < model.rowCount(); ++row)
            if (model.data(model.index(row), ChatListModel::ChatIdRole).toLongLong() == 1005)
                QVERIFY(model.data(model.index(row), ChatListModel::AllTopicsShownRole).toBool());
    }
};

CORVALUND_TEST(ChatRowsTest)
#include "chat_rows_test.moc"
