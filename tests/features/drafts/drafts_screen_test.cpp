/*
 * Checks how a drafts state becomes rows for the view and which chat a draft opens, without a
 * server or a cubit. The model tests feed DraftsListModel through apply() with one state after
 * another and watch its signals, since a view depends on exact row changes. A model tester is
 * attached where the rows or their roles change, and it turns broken model signals into test
 * failures. The last test calls DraftsScreen::chatOf() directly with a fixed chat list.
 */
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <optional>

#include "features/drafts/drafts_cubit.h"
#include "features/drafts/drafts_list_model.h"
#include "features/drafts/drafts_screen.h"
#include "test_registry.h"

namespace {
constexpr qint64 kSelf = 42;

DraftEntity direct(qint64 id, QList<qint64> to, QString content = QStringLiteral("text")) {
    return {id, DraftType::private_, std::move(to), QString(), std::move(content)};
}

DraftEntity channel(qint64 id, qint64 channelId, QString topic) {
    return {id, DraftType::stream, {channelId}, std::move(topic), QStringLiteral("text")};
}

// Each recipient is derived from the draft's id (draft 3 goes to user 103), so the same id gives
// an equal draft in two states. Only what a test changes on purpose can then cause a signal.
DraftsState stateOf(const QList<qint64>& ids, std::optional<qint64> pending = std::nullopt) {
    DraftsState state;
    for (const qint64 id : ids) state.drafts.append(direct(id, {id + 100}));
    state.pendingDraftId = pending;
    return state;
}

// Reads the ids through index() and data(), as a view would, so it checks the rows on offer and
// not the state that was passed in.
QList<qint64> idsIn(const DraftsListModel& model) {
    QList<qint64> ids;
    for (int row = 0; row < model.rowCount(); ++row)
        ids.append(model.index(row).data(DraftsListModel::DraftIdRole).toLongLong());
    return ids;
}

ChatEntity chat(qint64 chatId, std::optional<qint64> channelId,
                std::optional<QList<qint64>> members) {
    ChatEntity entity;
    entity.chatId = chatId;
    // Chats without a channel all get the same type here, the one-to-one chat too, so the tests
    // tell them apart by their members.
    entity.type = channelId ? ChatType::channel : ChatType::groupDirect;
    entity.channelId = channelId;
    entity.memberIds = std::move(members);
    return entity;
}

// A channel, a one-to-one chat, a group and a second chat of the same channel.
QList<ChatEntity> chatList() {
    // Channel 5 appears twice, as chat 100 at the front and 101 at the end, so that "the first
    // chat" can be told from "some chat" of the channel.
    return {chat(100, 5, std::nullopt), chat(200, std::nullopt, QList<qint64>{kSelf, 7}),
            chat(201, std::nullopt, QList<qint64>{3, kSelf, 7}), chat(101, 5, std::nullopt)};
}
}  // namespace

Q_DECLARE_METATYPE(DraftEntity)

class DraftsScreenTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A new list changes the rows it touches, never the whole model.
    void listChangesRowByRow_data() {
        QTest::addColumn<QList<qint64>>("before");
        QTest::addColumn<QList<qint64>>("after");
        QTest::addColumn<int>("removed");
        QTest::addColumn<int>("inserted");
        QTest::addColumn<int>("moved");
        QTest::newRow("one deleted")
            << QList<qint64>{1, 2, 3} << QList<qint64>{1, 3} << 1 << 0 << 0;
        QTest::newRow("one new on top")
            << QList<qint64>{1, 2} << QList<qint64>{4, 1, 2} << 0 << 1 << 0;
        QTest::newRow("edited one first")
            << QList<qint64>{1, 2, 3} << QList<qint64>{3, 1, 2} << 0 << 0 << 1;
        // No id is kept, so both old rows go and both new ones come, still without a reset.
        QTest::newRow("all replaced") << QList<qint64>{1, 2} << QList<qint64>{3, 4} << 2 << 2 << 0;
        QTest::newRow("emptied") << QList<qint64>{1, 2} << QList<qint64>{} << 2 << 0 << 0;
        QTest::newRow("filled") << QList<qint64>{} << QList<qint64>{1, 2} << 0 << 2 << 0;
        // The counts fit a walk from the top: row 0 already holds 1, then 2 moves up to row 1,
        // giving 1, 2, 1, and the surplus last row is removed.
        QTest::newRow("a repeated id once less")
            << QList<qint64>{1, 1, 2} << QList<qint64>{1, 2} << 1 << 0 << 1;
    }
    void listChangesRowByRow() {
        QFETCH(QList<qint64>, before);
        QFETCH(QList<qint64>, after);
        QFETCH(int, removed);
        QFETCH(int, inserted);
        QFETCH(int, moved);
        DraftsListModel model;
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.apply(stateOf(before));
        QCOMPARE(idsIn(model), before);

        // The spies are set up after the first apply(), so the rows it inserted are not counted.
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy removes(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy moves(&model, &QAbstractItemModel::rowsMoved);
        model.apply(stateOf(after));
        QCOMPARE(idsIn(model), after);
        QCOMPARE(resets.count(), 0);
        int removedRows = 0;
        // One signal may cover several rows. Its arguments are parent, first and last row, so a
        // removal of rows 0 to 1 counts as 1 - 0 + 1 = 2.
        for (const QList<QVariant>& signal : removes)
            removedRows += signal.at(2).toInt() - signal.at(1).toInt() + 1;
        QCOMPARE(removedRows, removed);
        // Insertions are counted by signal, unlike removals. The row "filled" expects two for two
        // drafts, so the model has to insert them one at a time.
        QCOMPARE(inserts.count(), inserted);
        QCOMPARE(moves.count(), moved);
    }

    // A draft turning busy, or taking a new text, changes its own row and only that role.
    void changedRowsNameTheirRoles() {
        DraftsListModel model;
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.apply(stateOf({1, 2, 3}));
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);

        model.apply(stateOf({1, 2, 3}, 2));
        QCOMPARE(changes.count(), 1);
        QCOMPARE(changes.at(0).at(0).toModelIndex().row(), 1);
        // The third argument of dataChanged lists the changed roles. An empty list would tell the
        // view to refresh every role, so the exact list is compared.
        QCOMPARE(changes.at(0).at(2).value<QList<int>>(), QList<int>{DraftsListModel::PendingRole});
        QVERIFY(model.index(1).data(DraftsListModel::PendingRole).toBool());
        QVERIFY(!model.index(0).data(DraftsListModel::PendingRole).toBool());

        // This state has no pending draft, so draft 2 stops being busy in the same step in which
        // draft 1 gets its text. That makes two signals: row 0 for the content, row 1 for the
        // pending mark.
        DraftsState edited = stateOf({1, 2, 3});
        edited.drafts[0].content = QStringLiteral("later");
        changes.clear();
        model.apply(edited);
        QCOMPARE(changes.count(), 2);
        QCOMPARE(changes.at(0).at(0).toModelIndex().row(), 0);
        QCOMPARE(changes.at(0).at(2).value<QList<int>>(), QList<int>{DraftsListModel::ContentRole});
        QCOMPARE(changes.at(1).at(2).value<QList<int>>(), QList<int>{DraftsListModel::PendingRole});
        QCOMPARE(model.index(0).data(DraftsListModel::ContentRole).toString(),
                 QStringLiteral("later"));
    }

    // What a card shows of a draft.
    void cardValues_data() {
        QTest::addColumn<DraftEntity>("draft");
        QTest::addColumn<bool>("isChannel");
        QTest::addColumn<QString>("recipients");
        QTest::addColumn<QString>("topic");
        // Recipients keep the order in which the draft has them; nothing is sorted for display.
        QTest::newRow("direct") << direct(1, {7, 3}) << false << "7, 3"
                                << "";
        QTest::newRow("no recipients") << direct(1, {}) << false << "-"
                                       << "";
        // The topic is shown without the spaces around it, and the recipients of a channel draft
        // are its channel id. A topic of nothing but spaces becomes empty in the next row.
        QTest::newRow("channel with topic") << channel(1, 5, "  ideas ") << true << "5"
                                            << "ideas";
        QTest::newRow("topic of spaces") << channel(1, 5, "   ") << true << "5"
                                         << "";
    }
    void cardValues() {
        QFETCH(DraftEntity, draft);
        QFETCH(bool, isChannel);
        QFETCH(QString, recipients);
        QFETCH(QString, topic);
        DraftsListModel model;
        DraftsState state;
        state.drafts = {draft};
        model.apply(state);
        const QModelIndex row = model.index(0);
        QCOMPARE(row.data(DraftsListModel::ChannelRole).toBool(), isChannel);
        QCOMPARE(row.data(DraftsListModel::RecipientsRole).toString(), recipients);
        QCOMPARE(row.data(DraftsListModel::TopicRole).toString(), topic);
    }

    // Ids reach the view whole, beyond 32 bits.
    void idsStayWhole() {
        // 2^40 + 7 cut to 32 bits would leave 7, and the recipient 2^33 + 1 would leave 1, so a
        // narrowing anywhere on the way to the view changes the result.
        const qint64 id = (qint64(1) << 40) + 7;
        DraftsListModel model;
        DraftsState state;
        state.drafts = {direct(id, {(qint64(1) << 33) + 1})};
        model.apply(state);
        QCOMPARE(model.index(0).data(DraftsListModel::DraftIdRole).toLongLong(), id);
        QCOMPARE(model.index(0).data(DraftsListModel::RecipientsRole).toString(),
                 QString::number((qint64(1) << 33) + 1));
    }

    // The chat a draft opens: a direct draft's recipients with the own user are the chat's
    // members, in any order; a channel draft opens the first chat of its channel.
    void chatOfDraft_data() {
        QTest::addColumn<DraftEntity>("draft");
        QTest::addColumn<qint64>("ownUserId");
        QTest::addColumn<qint64>("chatId");  // -1: none
        // The recipients don't name the own user: 7 together with 42 gives the members of chat
        // 200.
        QTest::newRow("one-to-one") << direct(1, {7}) << kSelf << qint64(200);
        QTest::newRow("group in another order") << direct(1, {7, 3}) << kSelf << qint64(201);
        // The own id is already among the recipients and must not count twice: 3, 42 and 7 are
        // exactly the members of chat 201.
        QTest::newRow("recipients with the own id")
            << direct(1, {3, kSelf, 7}) << kSelf << qint64(201);
        QTest::newRow("one member more") << direct(1, {3, 7, 9}) << kSelf << qint64(-1);
        // Without a known own user the member set can't be completed, so no chat is found even
        // though chat 200 would fit user 7.
        QTest::newRow("own user not loaded") << direct(1, {7}) << qint64(-1) << qint64(-1);
        QTest::newRow("user id equal to a channel id") << direct(1, {5}) << kSelf << qint64(-1);
        QTest::newRow("no recipients") << direct(1, {}) << kSelf << qint64(-1);
        QTest::newRow("channel: its first chat") << channel(1, 5, "ideas") << kSelf << qint64(100);
        QTest::newRow("channel not in the list") << channel(1, 6, "") << kSelf << qint64(-1);
        // User 7 is a member of chats 200 and 201, but a channel draft is compared with channel
        // ids alone.
        QTest::newRow("channel id equal to a user id") << channel(1, 7, "") << kSelf << qint64(-1);
    }
    void chatOfDraft() {
        QFETCH(DraftEntity, draft);
        QFETCH(qint64, ownUserId);
        QFETCH(qint64, chatId);
        const std::optional<ChatEntity> found = DraftsScreen::chatOf(draft, chatList(), ownUserId);
        // A missing chat is mapped to -1, the value the table uses for "none", so both outcomes
        // fit in one comparison.
        QCOMPARE(found ? found->chatId : -1, chatId);
    }
};

CORVALUND_TEST(DraftsScreenTest)
#include "drafts_screen_test.moc"
