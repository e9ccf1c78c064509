/*
 * Checks that the local pinned_chats table mirrors the pinned items of a folder held by a fake
 * vendor. Each test builds its own FoldersStore, seeds folder F, awaits a call on store.pins, then
 * compares the HTTP calls sent and the rows left. When a change is sent, a reload of the folder
 * follows it, and the expected rows reflect that second read. The fake numbers items in the order
 * they are added (i1, i2 and so on), which the expected ids rely on.
 */
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "domain/all_chats/use_cases/all_chats_use_cases.h"
#include "folders_store.h"
#include "test_registry.h"

using test_support::await;

namespace {
// The column order here is the field order of the strings that rows() returns, so pinRow and the
// literal rows below must change along with it.
const QString kPinColumns = QStringLiteral(
    "uuid, folder_uuid, order_index, chat_id, pinned_at, updated_at, organization_id");

// A `pinned_chats` row of folder F, organization 3, with the fake vendor's times in whole
// seconds (the pinning time's fraction dropped).
QString pinRow(const QString& item, qint64 chatId, const QString& orderIndex = "NULL") {
    return QStringLiteral("%1|F|%2|%3|1714725000|1714813200|3")
        .arg(item, orderIndex, QString::number(chatId));
}
}  // namespace

class PinnedChatsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pinsAreThePinnedItemsMirrored() {
        FoldersStore store;
        store.vendor.addFolder("F");
        store.vendor.addItem("F", 1, FakeVendor::kPinnedAt, 0);
        store.vendor.addItem("F", 2);
        store.vendor.addItem("F", 3, FakeVendor::kPinnedAt);
        const QString insert = QStringLiteral(
            "INSERT INTO pinned_chats (uuid, folder_uuid, chat_id, organization_id) "
            "VALUES (?, ?, ?, ?);");
        // g1 differs by folder and f9 by organization, so both must outlive the reload; stale
        // shares folder F and organization 3 but has no vendor item, so it must go.
        store.exec(insert, {"g1", "G", 1, 3});
        store.exec(insert, {"f9", "F", 9, 5});
        store.exec(insert, {"stale", "F", 8, 3});

        const QList<PinnedChatEntity> pins = await(GetPinnedChatsUseCase(store.pins).call("F"));
        const QDateTime pinnedAt(QDate(2024, 5, 3), QTime(8, 30, 0, 750), Qt::UTC);
        const QDateTime updatedAt(QDate(2024, 5, 4), QTime(9, 0), Qt::UTC);
        // i2 is absent because it was added without a pinning time, and i3 shows that a missing
        // order index reads as nullopt, not 0. The entities keep the 750 milliseconds that the
        // stored whole seconds lose.
        QCOMPARE(pins, (QList<PinnedChatEntity>{{"i1", 1, 0, pinnedAt, updatedAt},
                                                {"i3", 3, std::nullopt, pinnedAt, updatedAt}}));
        // Other folders and organizations keep their rows.
        QCOMPARE(store.rows("pinned_chats", kPinColumns),
                 (QStringList{"f9|F|NULL|9|NULL|NULL|5", "g1|G|NULL|1|NULL|NULL|3",
                              pinRow("i1", 1, "0"), pinRow("i3", 3)}));

        // Unpinned elsewhere: the row goes at the next reload.
        store.vendor.setPinnedAt("i1", QString());
        QCOMPARE(await(store.pins->getPinnedChats("F")).size(), 1);
        QCOMPARE(store.rows("pinned_chats", kPinColumns).filter("|F|"),
                 (QStringList{"f9|F|NULL|9|NULL|NULL|5", pinRow("i3", 3)}));
        QCOMPARE(store.vendor.writes(), QStringList());
    }

    void pinChat_data() {
        QTest::addColumn<bool>("inFolder");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("item created first")
            << false
            << QStringList{"GET folders/F/items/", "POST folders/F/items/",
                           "POST folders/F/items/i2/actions/pin/invoke", "GET folders/F/items/"};
        QTest::newRow("existing item")
            << true
            << QStringList{"GET folders/F/items/", "POST folders/F/items/i2/actions/pin/invoke",
                           "GET folders/F/items/"};
    }

    void pinChat() {
        QFETCH(bool, inFolder);
        QFETCH(QStringList, calls);
        FoldersStore store;
        store.vendor.addFolder("F");
        // Chat 8 takes i1, so chat 7 becomes i2 whether it is seeded below or created by the POST,
        // and both data rows share one expected table row.
        store.vendor.addItem("F", 8);
        if (inFolder) store.vendor.addItem("F", 7);

        await(PinChatUseCase(store.pins).call(7, "F"));
        QCOMPARE(store.vendor.calls(), calls);
        if (!inFolder) {
            // Request 0 is the GET that looks for the chat, so request 1 is the creation. The
            // order index goes out as an explicit null.
            QCOMPARE(QJsonDocument::fromJson(store.vendor.server.requests()[1].body).object(),
                     (QJsonObject{{"chat_id", 7}, {"order_index", QJsonValue::Null}}));
        }
        QCOMPARE(store.rows("pinned_chats", kPinColumns), QStringList{pinRow("i2", 7)});
    }

    void unpinChat_data() {
        QTest::addColumn<bool>("inFolder");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("not in the folder: nothing sent, nothing reloaded")
            << false << QStringList{"GET folders/F/items/"} << QStringList{pinRow("i1", 8)};
        QTest::newRow("pinned item")
            << true
            << QStringList{"GET folders/F/items/", "POST folders/F/items/i2/actions/unpin/invoke",
                           "GET folders/F/items/"}
            << QStringList{pinRow("i1", 8)};
    }

    void unpinChat() {
        QFETCH(bool, inFolder);
        QFETCH(QStringList, calls);
        QFETCH(QStringList, rows);
        FoldersStore store;
        store.vendor.addFolder("F");
        store.vendor.addItem("F", 8, FakeVendor::kPinnedAt);
        if (inFolder) store.vendor.addItem("F", 7, FakeVendor::kPinnedAt);
        // Fills the table first: when chat 7 is not in the folder nothing is reloaded, so row i1
        // can only come from this load. Clearing the requests keeps this GET out of the compared
        // calls.
        await(store.pins->getPinnedChats("F"));
        store.vendor.server.clearRequests();

        await(UnpinChatUseCase(store.pins).call(7, "F"));
        QCOMPARE(store.vendor.calls(), calls);
        QCOMPARE(store.rows("pinned_chats", kPinColumns), rows);
    }

    void orderChangeIsSentThenReloaded() {
        FoldersStore store;
        store.vendor.addFolder("F");
        store.vendor.addItem("F", 8, FakeVendor::kPinnedAt, 0);

        // The item id is passed in, so no lookup precedes the PUT.
        await(UpdatePinnedChatOrderUseCase(store.pins).call("i1", "F", 2));
        QCOMPARE(store.vendor.calls(),
                 (QStringList{"PUT folders/F/items/i1", "GET folders/F/items/"}));
        QCOMPARE(QJsonDocument::fromJson(store.vendor.server.requests()[0].body).object(),
                 (QJsonObject{{"order_index", 2}}));
        QCOMPARE(store.rows("pinned_chats", kPinColumns), QStringList{pinRow("i1", 8, "2")});
    }
};

CORVALUND_TEST(PinnedChatsTest)
#include "pinned_chats_test.moc"
