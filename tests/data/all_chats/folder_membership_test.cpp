/*
 * Checks how the membership repository finds and changes the folders of a chat, with a local cache
 * in front of the vendor server. Each case builds its own FoldersStore, puts folders and items on
 * the fake server or rows in the cache, and calls the repository directly or through a use case.
 * It then compares the answer, the requests sent and the cached rows. Expected paths contain item
 * ids, so the order in which a case adds items matters.
 */
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "core/http/http_error.h"
#include "domain/all_chats/use_cases/all_chats_use_cases.h"
#include "folders_store.h"
#include "test_registry.h"

using test_support::await;

namespace {
// The server of most cases: the "all" folder holds every chat, A and B are the user's.
void addFolders(FakeVendor& vendor) {
    vendor.addFolder("all", "all");
    vendor.addFolder("A");
    vendor.addFolder("B");
    // Takes id i1, so the first item a case adds itself is i2.
    vendor.addItem("all", 7);
}

// What one full lookup sends: the folder list, then the items of each folder in list order. The
// "all" folder is left out, as it would match any chat.
const QStringList kScan{"GET folders/", "GET folders/A/items/", "GET folders/B/items/"};
}  // namespace

class FolderMembershipTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cachedChatIsAnsweredLocally() {
        FoldersStore store;
        addFolders(store.vendor);
        // The last argument is the organization. FoldersStore selects 3, so the rows for chat 8
        // under 5 must count as a miss.
        await(store.folderItemDao->setChatFolders(7, {"A", "B"}, 3));
        await(store.folderItemDao->setChatFolders(8, {"A"}, 5));

        QCOMPARE(await(GetFolderIdsForChatUseCase(store.memberships).call(7)),
                 (QList<QString>{"A", "B"}));
        QCOMPARE(store.vendor.server.requestCount(), 0);

        // Chat 8 is cached for another organization only.
        QCOMPARE(await(store.memberships->getFolderIdsForChat(8)), QList<QString>());
        QCOMPARE(store.vendor.calls(), kScan);
    }

    // An empty result leaves no row behind, so the cache cannot tell it from a chat not looked up
    // yet. Two rounds therefore cost two full scans, six requests.
    void chatInNoFolderIsLookedUpEveryTime() {
        FoldersStore store;
        addFolders(store.vendor);
        // Another chat in a scanned folder must neither be reported for chat 7 nor be cached on
        // the way.
        store.vendor.addItem("A", 9);
        for (int round = 0; round < 2; ++round) {
            QCOMPARE(await(store.memberships->getFolderIdsForChat(7)), QList<QString>());
        }
        QCOMPARE(store.vendor.calls(), kScan + kScan);
        QVERIFY(store.rows("folder_items", "uuid").isEmpty());
    }

    void foundFoldersAreCached() {
        FoldersStore store;
        addFolders(store.vendor);
        // Added to B first, yet the answer is A, B: the scan follows the order of the folders.
        store.vendor.addItem("B", 7);
        store.vendor.addItem("A", 7);
        await(store.folderItemDao->setChatFolders(7, {"old"}, 5));

        QCOMPARE(await(store.memberships->getFolderIdsForChat(7)), (QList<QString>{"A", "B"}));
        QCOMPARE(store.vendor.calls(), kScan);
        // The cached uuid is made of folder and chat, "A_7", not the server's item id. The row of
        // organization 5 outlives the refresh for organization 3.
        QCOMPARE(store.rows("folder_items", "uuid, folder_uuid, organization_id, chat_id"),
                 (QStringList{"A_7|A|3|7", "B_7|B|3|7", "old_7|old|5|7"}));

        store.vendor.server.clearRequests();
        QCOMPARE(await(store.memberships->getFolderIdsForChat(7)), (QList<QString>{"A", "B"}));
        QCOMPARE(store.vendor.server.requestCount(), 0);
    }

    void setFoldersForChat_data() {
        QTest::addColumn<QStringList>("holding");  // folders holding chat 7 before, one item each
        QTest::addColumn<QStringList>("wanted");
        QTest::addColumn<QStringList>("writes");
        QTest::addColumn<QStringList>("after");  // the folders holding it afterwards

        // Ids start at i2 in the order of the holding column: A, B means i2 in A and i3 in B. The
        // POST comes before the DELETE because A is handled before B.
        QTest::newRow("moved from B to A")
            << QStringList{"B"} << QStringList{"A"}
            << QStringList{"POST folders/A/items/", "DELETE folders/B/items/i2"}
            << QStringList{"A"};
        QTest::newRow("already there") << QStringList{"A", "B"} << QStringList{"B", "A"}
                                       << QStringList() << QStringList{"A", "B"};
        QTest::newRow("taken out of all")
            << QStringList{"A", "B"} << QStringList()
            << QStringList{"DELETE folders/A/items/i2", "DELETE folders/B/items/i3"}
            << QStringList();
        QTest::newRow("all and unknown folders ignored")
            << QStringList{"B"} << QStringList{"all", "nope"}
            << QStringList{"DELETE folders/B/items/i2"} << QStringList();
        // Only the first item, i2, is deleted for B. The second still holds the chat there, so
        // server and cache both keep B.
        QTest::newRow("listed twice, one item goes")
            << QStringList{"B", "B"} << QStringList() << QStringList{"DELETE folders/B/items/i2"}
            << QStringList{"B"};
    }

    void setFoldersForChat() {
        QFETCH(QStringList, holding);
        QFETCH(QStringList, wanted);
        QFETCH(QStringList, writes);
        QFETCH(QStringList, after);
        FoldersStore store;
        addFolders(store.vendor);
        for (const QString& folder : holding) store.vendor.addItem(folder, 7);
        // A bystander in A, which has to survive the changes made for chat 7.
        store.vendor.addItem("A", 8);
        // The cache knows where the chat was.
        QCOMPARE(await(store.memberships->getFolderIdsForChat(7)).size(),
                 QSet<QString>(holding.begin(), holding.end()).size());
        // From here the recorded requests are those of the change alone.
        store.vendor.server.clearRequests();

        await(SetFoldersForChatUseCase(store.memberships).call(7, wanted));
        QCOMPARE(store.vendor.writes(), writes);
        // The cache already knows the folders, but a change reads them from the server again,
        // since it needs the item ids to delete.
        QCOMPARE(store.vendor.calls().filter("GET"), kScan);
        if (!writes.isEmpty() && writes.first().startsWith("POST")) {
            // Index 2 is the POST, after the folder list and the items of A: each folder is read
            // and changed before the next is read.
            QCOMPARE(QJsonDocument::fromJson(store.vendor.server.requests()[2].body).object(),
                     (QJsonObject{{"chat_id", 7}, {"order_index", QJsonValue::Null}}));
        }
        QCOMPARE(store.vendor.chatsIn("all"), QList<qint64>{7});
        QCOMPARE(store.vendor.chatsIn("A").contains(7), after.contains("A"));
        QCOMPARE(store.vendor.chatsIn("A").contains(8), true);
        QCOMPARE(store.vendor.chatsIn("B").contains(7), after.contains("B"));

        // The cache follows the server.
        QCOMPARE(store.cachedFolders(7), after);
        store.vendor.server.clearRequests();
        QCOMPARE(await(store.memberships->getFolderIdsForChat(7)), after);
        // With folders left the cache answers alone; with none there is no row, and the lookup
        // scans again with three requests.
        QCOMPARE(store.vendor.server.requestCount(), after.isEmpty() ? kScan.size() : 0);
    }

    // The first row fails before any write, so the cached B is still right. In the other two the
    // POST to A has gone through, so the cached list no longer matches the server and is emptied.
    void failureDropsTheCacheOnlyAfterAChange_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QStringList>("cacheAfter");
        QTest::newRow("folder list") << "GET"
                                     << "folders/" << QStringList{"B"};
        QTest::newRow("items of B, after A changed") << "GET"
                                                     << "folders/B/items/" << QStringList();
        QTest::newRow("delete in B") << "DELETE"
                                     << "folders/B/items/i2" << QStringList();
    }

    void failureDropsTheCacheOnlyAfterAChange() {
        QFETCH(QString, method);
        QFETCH(QString, failing);
        QFETCH(QStringList, cacheAfter);
        FoldersStore store;
        addFolders(store.vendor);
        store.vendor.addItem("B", 7);
        QCOMPARE(await(store.memberships->getFolderIdsForChat(7)), QList<QString>{"B"});
        // Set only after the lookup above, which needs the same GET paths to fill the cache.
        store.vendor.server.on(method, "/corvalund/v1/" + failing,
                               FakeResponse::error(500, "Server error"));

        QVERIFY_THROWS_EXCEPTION(HttpError, await(store.memberships->setFoldersForChat(7, {"A"})));
        QCOMPARE(store.cachedFolders(7), cacheAfter);
    }

    void allFoldersItems() {
        FoldersStore store;
        addFolders(store.vendor);
        store.vendor.addItem("A", 9, FakeVendor::kPinnedAt, 2);
        const QList<FolderItemEntity> items =
            await(GetAllFoldersItemsUseCase(store.memberships).call());
        // One request for all folders, with no scan, so the item of the "all" folder is among the
        // two.
        QCOMPARE(store.vendor.calls(), QStringList{"GET folder_items/"});
        QCOMPARE(items.size(), 2);
        // The pin time keeps its 750 milliseconds here; the last value is the fixed updated_at of
        // the fake server.
        const FolderItemEntity expected{"i2",
                                        "A",
                                        9,
                                        2,
                                        QDateTime(QDate(2024, 5, 3), QTime(8, 30, 0, 750), Qt::UTC),
                                        QDateTime(QDate(2024, 5, 4), QTime(9, 0), Qt::UTC)};
        QCOMPARE(items[1], expected);
    }
};

CORVALUND_TEST(FolderMembershipTest)
#include "folder_membership_test.moc"
