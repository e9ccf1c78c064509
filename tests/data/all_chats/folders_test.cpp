/*
 * Checks the folder records and the folder repository: fetching, adding, updating and deleting
 * folders on the server, and what each leaves in the local tables. The cases act through the use
 * cases or repositories of FoldersStore and compare the raw rows, joined with bars, against the
 * fake server's answers. The last case also goes through memberships and pins, to see that all
 * three tables carry the same organization tag.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "core/http/http_error.h"
#include "data/all_chats/folder_conversions.h"
#include "domain/all_chats/use_cases/all_chats_use_cases.h"
#include "folders_store.h"
#include "test_registry.h"

using test_support::await;

namespace {
// The order of the columns sets the order of the values in the expected rows.
const QString kFolderColumns = QStringLiteral(
    "uuid, title, background_color_value, unread_messages, system_type, organization_id");
}  // namespace

class FoldersTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void folderRecords() {
        // The color has 33 bits: 0x1FF336699 loses its top bit and becomes 0xFF336699. The record
        // carries no items, so the entity starts with an empty set.
        FolderDto dto{"f1", "c", "u", "Work", 0x1FF336699, {7, 9}, FolderSystemType::all};
        const FolderEntity folder = toFolderEntity(dto);
        // Bits above 32 are no part of an ARGB value.
        QCOMPARE(folder.backgroundColor, 0xFF336699u);
        QCOMPARE(folder.unreadMessages, (QList<qint64>{7, 9}));
        QVERIFY(folder.folderItems.isEmpty());

        // Equal by uuid alone.
        FolderEntity renamed = folder;
        renamed.title = "Home";
        QCOMPARE(renamed, folder);
        renamed.uuid = "f2";
        QVERIFY(!(renamed == folder));

        // An absent color keeps the old one. The fields are compared one by one because == would
        // look only at the uuid.
        const FolderEntity filled = folder.copyWith(std::nullopt, QSet<qint64>{4});
        QCOMPARE(filled.folderItems, QSet<qint64>{4});
        QCOMPARE(filled.backgroundColor, folder.backgroundColor);
        QCOMPARE(filled.title, folder.title);
        QCOMPARE(folder.copyWith(0xFF000000u).backgroundColor, 0xFF000000u);
    }

    void getFoldersReplacesOnlyThatOrganization() {
        FoldersStore store;
        AppConstants::selectedOrganizationId = 7;  // the argument decides, not the selection
        store.vendor.addFolder("fAll", "all", 0xFF000001);
        store.vendor.addFolder("f1", "created", 0x80FFFFFF);
        const QString insert = QStringLiteral(
            "INSERT INTO folders (uuid, title, system_type, organization_id) VALUES (?, ?, ?, ?);");
        // "old" is gone from the server and has to disappear, "f1" has to be overwritten, and
        // "other" belongs to organization 5 and has to stay.
        store.exec(insert, {"old", "Old", "created", 3});
        store.exec(insert, {"f1", "Stale", "created", 3});
        store.exec(insert, {"other", "Other", "created", 5});

        const QList<FolderEntity> folders = await(GetFoldersUseCase(store.folders).call(3));
        QCOMPARE(folders.size(), 2);
        // The returned list keeps the server's order, fAll first, while the rows below are sorted
        // by uuid, where "f1" comes before "fAll".
        QCOMPARE(folders[0].uuid, QStringLiteral("fAll"));
        QCOMPARE(folders[0].systemType, FolderSystemType::all);
        QCOMPARE(folders[1].backgroundColor, 0x80FFFFFFu);
        // Colors are stored as positive decimals: 0x80FFFFFF is 2164260863, not a negative 32-bit
        // number. The insert for "other" named no color or unread counts, so NULL and [] are what
        // the table fills in.
        QCOMPARE(store.rows("folders", kFolderColumns),
                 (QStringList{"f1|Folder f1|2164260863|[5,3]|created|3",
                              "fAll|Folder fAll|4278190081|[5,3]|all|3",
                              "other|Other|NULL|[]|created|5"}));
    }

    void addUpdateAndDeleteMirrorTheServer() {
        FoldersStore store;
        const FolderEntity added = await(
            AddFolderUseCase(store.folders).call({"Work", 0xFF112233, FolderSystemType::created}));
        QCOMPARE(added.title, QStringLiteral("Work"));
        QCOMPARE(added.backgroundColor, 0xFF112233u);
        // 4279312947 is 0xFF112233. The request sends no unread counts, yet the row below holds
        // [5,3]: what is stored is the server's answer, not the input.
        QCOMPARE(QJsonDocument::fromJson(store.vendor.server.lastRequest().body).object(),
                 (QJsonObject{{"title", "Work"},
                              {"background_color_value", qint64(4279312947)},
                              {"unread_messages", QJsonArray()},
                              {"system_type", "created"}}));
        QCOMPARE(store.rows("folders", kFolderColumns),
                 QStringList{added.uuid + "|Work|4279312947|[5,3]|created|3"});

        // A color with zero alpha is kept as it is, and the system type, which an update does not
        // pass, stays "created".
        const FolderEntity updated =
            await(UpdateFolderUseCase(store.folders).call({added.uuid, "Home", 0x00000001}));
        QCOMPARE(updated.title, QStringLiteral("Home"));
        QCOMPARE(store.vendor.calls().last(), "PUT folders/" + added.uuid);
        QCOMPARE(store.rows("folders", kFolderColumns),
                 QStringList{added.uuid + "|Home|1|[5,3]|created|3"});

        await(DeleteFolderUseCase(store.folders).call({added.uuid}));
        QCOMPARE(store.vendor.calls().last(), "DELETE folders/" + added.uuid);
        QVERIFY(store.rows("folders", "uuid").isEmpty());
    }

    // Foreign keys are not enforced: the folder's cached memberships and pins go explicitly.
    void deletedFolderLeavesNoMembershipsOrPins() {
        FoldersStore store;
        // The server must know A, or the delete would fail and leave the local rows alone, as in
        // the next case.
        store.vendor.addFolder("A");
        store.vendor.addFolder("B");
        await(store.folderItemDao->setChatFolders(7, {"A", "B"}, 3));
        await(store.folderItemDao->setChatFolders(8, {"A"}, 3));
        store.exec(
            "INSERT INTO pinned_chats (uuid, folder_uuid, chat_id, organization_id) "
            "VALUES ('i1', 'A', 7, 3), ('i2', 'B', 7, 3);");

        await(store.folders->deleteFolder({"A"}));
        // Chat 7 loses only A, chat 8 loses its one folder, and the pin in B stays.
        QCOMPARE(store.cachedFolders(7), QStringList{"B"});
        QCOMPARE(store.cachedFolders(8), QStringList());
        QCOMPARE(store.rows("pinned_chats", "uuid"), QStringList{"i2"});
    }

    void failedServerDeleteKeepsTheRow() {
        FoldersStore store;
        store.exec(
            "INSERT INTO folders (uuid, title, system_type, organization_id) "
            "VALUES ('gone', 'Gone', 'created', 3);");
        // The folder is only in the local table, so the server answers 404. The error reaches the
        // caller and the row stays, because the local delete waits for the server's.
        QVERIFY_THROWS_EXCEPTION(HttpError, await(store.folders->deleteFolder({"gone"})));
        QCOMPARE(store.rows("folders", "uuid"), QStringList{"gone"});
    }

    // Every table the folder stores write takes the selected organization, -1 without one.
    void rowsTaggedWithTheSelectedOrganization_data() {
        QTest::addColumn<std::optional<qint64>>("selected");
        QTest::addColumn<QString>("tag");
        QTest::newRow("organization 3") << std::optional<qint64>(3) << "3";
        QTest::newRow("none selected") << std::optional<qint64>() << "-1";
    }

    void rowsTaggedWithTheSelectedOrganization() {
        QFETCH(std::optional<qint64>, selected);
        QFETCH(QString, tag);
        FoldersStore store;
        // After the store is built, since its constructor selects organization 3.
        AppConstants::selectedOrganizationId = selected;
        store.vendor.addFolder("f1");
        store.vendor.addItem("f1", 7, FakeVendor::kPinnedAt);

        // Each of the three calls fills one table: folders, then folder_items, then pinned_chats.
        const FolderEntity added =
            await(store.folders->addFolder({"Work", 0xFF112233, FolderSystemType::created}));
        QCOMPARE(await(store.memberships->getFolderIdsForChat(7)), QList<QString>{"f1"});
        QCOMPARE(await(store.pins->getPinnedChats("f1")).size(), 1);

        // f1 is missing here although the lookup read it from the server: a membership scan does
        // not store the folders it lists.
        QCOMPARE(store.rows("folders", "uuid, organization_id"),
                 QStringList{added.uuid + "|" + tag});
        QCOMPARE(store.rows("folder_items", "uuid, folder_uuid, chat_id, organization_id"),
                 QStringList{"f1_7|f1|7|" + tag});
        // Pins keep the server's item id, i1, while a membership row gets its own, f1_7.
        QCOMPARE(store.rows("pinned_chats", "uuid, organization_id"), QStringList{"i1|" + tag});
    }
};

CORVALUND_TEST(FoldersTest)
#include "folders_test.moc"
