/*
 * Exercises AppDatabase through real SQLite files. Files of older versions are written through a
 * separate connection and then opened as AppDatabase, after which version, schema and rows are
 * read back and compared. Work is queued with run or transaction and executed on a worker; its
 * result or error arrives through await, which is also where a failed opening shows up. Other
 * tests destroy the object while it is busy, break a transaction halfway and convert stored unread
 * ids.
 */
#include <QFile>
#include <QSemaphore>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include "await_task.h"
#include "data/database/app_database.h"
#include "data/database/database_error.h"
#include "data/database/sql.h"
#include "data/database/unread_messages_converter.h"
#include "test_registry.h"

using test_support::await;

namespace {
// Runs statements on a file through a connection of the test's own, closed afterwards.
void onFile(const QString& path, const QStringList& statements) {
    // Qt keeps connections in one global list by name, so a random name keeps this one from
    // replacing another that is in use.
    const QString name = QUuid::createUuid().toString();
    {
        // The inner block ends the life of db and of the queries before removeDatabase is called;
        // Qt requires that no object still uses a connection when it is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setDatabaseName(path);
        QVERIFY(db.open());
        for (const QString& statement : statements) {
            QSqlQuery query(db);
            QVERIFY2(query.exec(statement), qPrintable(statement));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// The structure of every table: columns, keys, foreign keys, unique indexes.
QString schemaOf(AppDatabase& database) {
    // Builds plain text, so that two databases can be compared with one QCOMPARE and a difference
    // can be read line by line.
    return await(database.run([](QSqlDatabase& db) {
        QStringList out;
        // Sorting by name makes the result independent of the order in which tables were created.
        // SQLite's own tables, such as sqlite_sequence, which AUTOINCREMENT brings along, are left
        // out.
        QSqlQuery tables = execSql(db,
                                   "SELECT name FROM sqlite_master WHERE type = 'table' AND name "
                                   "NOT LIKE 'sqlite_%' ORDER BY name;");
        while (tables.next()) {
            const QString table = tables.value(0).toString();
            out << "table " + table;
            // Columns are not sorted: they appear in the order the table declares them. A column
            // that an upgrade appends at the end therefore counts as a difference if a new
            // database has it in the middle.
            QSqlQuery columns = execSql(db, QString("PRAGMA table_info(%1);").arg(table));
            while (columns.next()) {
                // pk is the column's position within the primary key, or 0 outside it. A column
                // without a default gives an empty text after "default=", while unread_messages
                // shows '[]' with its SQL quotes.
                out << QString("  column %1 %2 notnull=%3 default=%4 pk=%5")
                           .arg(columns.value("name").toString(), columns.value("type").toString(),
                                columns.value("notnull").toString(),
                                columns.value("dflt_value").toString(),
                                columns.value("pk").toString());
            }
            QSqlQuery keys = execSql(db, QString("PRAGMA foreign_key_list(%1);").arg(table));
            while (keys.next()) {
                out << QString("  references %1 %2->%3 on delete %4")
                           .arg(keys.value("table").toString(), keys.value("from").toString(),
                                keys.value("to").toString(), keys.value("on_delete").toString());
            }
            QSqlQuery indexes = execSql(db, QString("PRAGMA index_list(%1);").arg(table));
            QStringList unique;
            while (indexes.next()) {
                // The index name serves only to look up the columns and stays out of the result,
                // since SQLite numbers the names of automatic indexes. UNIQUE (folder_uuid,
                // chat_id) becomes "index unique=1 origin=u (folder_uuid,chat_id)".
                QSqlQuery info = execSql(
                    db, QString("PRAGMA index_info(%1);").arg(indexes.value("name").toString()));
                QStringList cols;
                while (info.next()) cols << info.value("name").toString();
                unique << QString("  index unique=%1 origin=%2 (%3)")
                              .arg(indexes.value("unique").toString(),
                                   indexes.value("origin").toString(), cols.join(','));
            }
            // The order of index_list follows how the indexes came about, which may differ between
            // an upgraded and a new table, so the lines are sorted within each table.
            unique.sort();
            out << unique;
        }
        return out.join('\n');
    }));
}

// The number SQLite stores in the file header, here used as the schema version. As the answer
// comes only after opening and upgrading, this call also waits for both, and throws DatabaseError
// if they failed.
qint64 userVersion(AppDatabase& database) {
    return await(database.run([](QSqlDatabase& db) {
        QSqlQuery query = execSql(db, "PRAGMA user_version;");
        query.next();
        return query.value(0).toLongLong();
    }));
}

// Names its columns instead of using *, so the rows read the same whatever the column order in the
// table, and sorts by id to match the expected lists.
QStringList organizationRows(AppDatabase& database) {
    return await(database.run([](QSqlDatabase& db) {
        QSqlQuery query = execSql(db,
                                  "SELECT id, name, icon, base_url, meeting_url, unread_messages, "
                                  "max_stream_name_length FROM organizations ORDER BY id;");
        QStringList rows;
        while (query.next()) {
            QStringList fields;
            // The bound is the number of columns selected above. NULL is spelled out because
            // toString would turn it into an empty text, indistinguishable from an empty value.
            for (int i = 0; i < 7; ++i)
                fields << (query.isNull(i) ? "NULL" : query.value(i).toString());
            rows << fields.join('|');
        }
        return rows;
    }));
}

qint64 countOf(AppDatabase& database, const QString& table) {
    return await(database.run([table](QSqlDatabase& db) {
        // SQL parameters can stand for values but not for table names, so the name is joined into
        // the statement; callers pass fixed names.
        QSqlQuery query = execSql(db, "SELECT COUNT(*) FROM " + table + ";");
        query.next();
        return query.value(0).toLongLong();
    }));
}

// Also the base of the v14 row, which adds unread_count with ALTER TABLE. The INSERT statements of
// the fixtures give no column names, so their values must follow the column order of these
// definitions.
const QString kOldOrganizationsV10 =
    "CREATE TABLE organizations (id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, name TEXT NOT "
    "NULL, "
    "icon TEXT NOT NULL, base_url TEXT NOT NULL UNIQUE);";
// Serves the v16 and v17 rows: unread ids are already stored as a JSON array, but there is no
// meeting_url yet.
const QString kOrganizationsV15 =
    "CREATE TABLE organizations (id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, name TEXT NOT "
    "NULL, "
    "icon TEXT NOT NULL, base_url TEXT NOT NULL, unread_messages TEXT NOT NULL DEFAULT '[]', "
    "UNIQUE (base_url), UNIQUE (id));";
// Used by the v18 row. meeting_url stands between base_url and unread_messages, so that row's
// INSERT gives the meeting address as its fifth value.
const QString kOrganizationsV17 =
    "CREATE TABLE organizations (id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, name TEXT NOT "
    "NULL, "
    "icon TEXT NOT NULL, base_url TEXT NOT NULL, meeting_url TEXT NULL, unread_messages TEXT NOT "
    "NULL "
    "DEFAULT '[]', UNIQUE (base_url), UNIQUE (id));";
// Folders in the old form, with an integer key. The rows that use it insert one folder and expect
// none after the upgrade.
const QString kOldFolders =
    "CREATE TABLE folders (id INTEGER PRIMARY KEY, title TEXT, organization_id INTEGER REFERENCES "
    "organizations (id));";
// Folders keyed by a text uuid. From this form on, the upgrade has to keep them, as the v17 and
// v18 rows expect.
const QString kFoldersV17 =
    "CREATE TABLE folders (uuid TEXT NOT NULL, title TEXT NOT NULL, background_color_value INTEGER "
    "NULL, "
    "unread_messages TEXT NOT NULL DEFAULT '[]', system_type TEXT NOT NULL, organization_id "
    "INTEGER NOT "
    "NULL REFERENCES organizations (id) ON DELETE CASCADE, PRIMARY KEY (uuid));";
const QString kFolderItemsV17 =
    "CREATE TABLE folder_items (uuid TEXT NOT NULL, folder_uuid TEXT NOT NULL REFERENCES folders "
    "(uuid) "
    "ON DELETE CASCADE, organization_id INTEGER NOT NULL REFERENCES organizations (id) ON DELETE "
    "CASCADE, "
    "chat_id INTEGER NOT NULL, PRIMARY KEY (uuid), UNIQUE(folder_uuid, chat_id));";
const QString kPinnedChatsV17 =
    "CREATE TABLE pinned_chats (uuid TEXT NOT NULL, folder_uuid TEXT NOT NULL REFERENCES folders "
    "(uuid) "
    "ON DELETE CASCADE, order_index INTEGER NULL, chat_id INTEGER NOT NULL, pinned_at INTEGER "
    "NULL, "
    "updated_at INTEGER NULL, organization_id INTEGER NOT NULL REFERENCES organizations (id) ON "
    "DELETE "
    "CASCADE, PRIMARY KEY (uuid), UNIQUE (folder_uuid, chat_id));";
}  // namespace

// A test that opens databases creates its QTemporaryDir first, so the databases, declared later,
// are destroyed and closed before the directory is deleted.
class AppDatabaseTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Databases of every older version reach version 19 with the schema of a new one and the
    // data each upgrade keeps.
    void upgradesFromEveryOlderVersion_data() {
        QTest::addColumn<QStringList>("fixture");
        QTest::addColumn<QStringList>(
            "organizations");  // id|name|icon|base_url|meeting|unread|limit
        QTest::addColumn<qint64>("folders");

        // The upgrade has to create the organizations and folders tables itself, since the helpers
        // query both even when no rows are expected.
        QTest::newRow("v8: no organizations yet")
            << QStringList{"CREATE TABLE recent_dms (dm_id INTEGER NOT NULL, PRIMARY KEY (dm_id));",
                           "PRAGMA user_version = 8;"}
            << QStringList{} << qint64(0);
        // The ids 3 and 7 leave gaps, so a rebuild that renumbered the rows would be noticed.
        // Columns this version lacks come out as NULL, or as [] for the unread ids.
        QTest::newRow("v10: before unread counts")
            << QStringList{kOldOrganizationsV10,
                           "INSERT INTO organizations VALUES (3, 'Acme', '/icon.png', "
                           "'https://a.example');",
                           "INSERT INTO organizations VALUES (7, 'Beta', 'https://b/i.png', "
                           "'https://b.example');",
                           "PRAGMA user_version = 10;"}
            << QStringList{"3|Acme|/icon.png|https://a.example|NULL|[]|NULL",
                           "7|Beta|https://b/i.png|https://b.example|NULL|[]|NULL"}
            << qint64(0);
        // A plain count cannot be turned into a set of message ids, so the 9 is given up and the
        // organization starts with [].
        QTest::newRow("v14: unread counts and old folders")
            << QStringList{kOldOrganizationsV10,
                           "ALTER TABLE organizations ADD COLUMN unread_count INTEGER NOT NULL "
                           "DEFAULT 0;",
                           "INSERT INTO organizations VALUES (2, 'Acme', '/i.png', "
                           "'https://a.example', 9);",
                           kOldFolders,
                           "INSERT INTO folders VALUES (1, 'Old', 2);",
                           "PRAGMA user_version = 14;"}
            << QStringList{"2|Acme|/i.png|https://a.example|NULL|[]|NULL"} << qint64(0);
        // The ids are deliberately not in ascending order: [5,3] has to come through unchanged.
        QTest::newRow("v16: unread sets kept, folders dropped")
            << QStringList{kOrganizationsV15,
                           "INSERT INTO organizations VALUES (4, 'Acme', '/i.png', "
                           "'https://a.example', '[5,3]');",
                           kOldFolders, "INSERT INTO folders VALUES (1, 'Old', 4);",
                           "PRAGMA user_version = 16;"}
            << QStringList{"4|Acme|/i.png|https://a.example|NULL|[5,3]|NULL"} << qint64(0);
        QTest::newRow("v17: folders kept, meeting address added")
            << QStringList{kOrganizationsV15,
                           "INSERT INTO organizations VALUES (4, 'Acme', '/i.png', "
                           "'https://a.example', '[]');",
                           kFoldersV17,
                           kFolderItemsV17,
                           kPinnedChatsV17,
                           "INSERT INTO folders VALUES ('f1', 'Work', NULL, '[]', 'created', 4);",
                           "PRAGMA user_version = 17;"}
            << QStringList{"4|Acme|/i.png|https://a.example|NULL|[]|NULL"} << qint64(1);
        // Two folders of different system types show that neither is lost, and the meeting address
        // shows that adding the limit column keeps its neighbours.
        QTest::newRow("v18: meeting address kept, limits added")
            << QStringList{kOrganizationsV17,
                           "INSERT INTO organizations VALUES (4, 'Acme', '/i.png', "
                           "'https://a.example', "
                           "'https://meet.a.example', '[1]');",
                           kFoldersV17,
                           kFolderItemsV17,
                           kPinnedChatsV17,
                           "INSERT INTO folders VALUES ('f1', 'Work', NULL, '[]', 'created', 4);",
                           "INSERT INTO folders VALUES ('f2', 'All', NULL, '[]', 'all', 4);",
                           "PRAGMA user_version = 18;"}
            << QStringList{"4|Acme|/i.png|https://a.example|https://meet.a.example|[1]|NULL"}
            << qint64(2);
    }

    void upgradesFromEveryOlderVersion() {
        QFETCH(QStringList, fixture);
        QFETCH(QStringList, organizations);
        QFETCH(qint64, folders);
        QTemporaryDir dir;
        const QString path = dir.filePath("app_database.sqlite");
        onFile(path, fixture);

        // A file that does not exist yet goes straight to the newest schema and serves as the
        // reference. Comparing with it, not with a written copy, keeps this test valid when tables
        // change; only the version number has to be raised.
        AppDatabase fresh(dir.filePath("fresh.sqlite"));
        AppDatabase migrated(path);
        QCOMPARE(userVersion(migrated), qint64(19));
        QCOMPARE(schemaOf(migrated), schemaOf(fresh));
        QCOMPARE(organizationRows(migrated), organizations);
        QCOMPARE(countOf(migrated, "folders"), folders);

        // Ids stay unique after the rebuilds: a new row never reuses one.
        await(migrated.run([](QSqlDatabase& db) {
            execSql(
                db,
                "INSERT INTO organizations (name, icon, base_url) VALUES ('N', '', 'https://n');");
        }));
        // The insert above leaves out id and the newer columns, so it also relies on their
        // defaults after the upgrade. Its address occurs in no fixture; for the v10 row the count
        // goes from 2 to 3.
        const QStringList after = organizationRows(migrated);
        QCOMPARE(after.size(), organizations.size() + 1);
    }

    void newDatabaseHasAllTables() {
        QTemporaryDir dir;
        // The directory "sub" does not exist, and SQLite creates files but no directories, so
        // AppDatabase has to make it.
        AppDatabase database(dir.filePath("sub/app_database.sqlite"));
        QCOMPARE(userVersion(database), qint64(19));
        const QString schema = schemaOf(database);
        // The newline after the name makes the match end with the name, and it is there because
        // column lines follow each table line.
        for (const char* table :
             {"recent_dms", "organizations", "folders", "folder_items", "pinned_chats"})
            QVERIFY2(schema.contains(QString("table ") + table + '\n'), table);
        QVERIFY(schema.contains("references organizations organization_id->id on delete CASCADE"));
        // Opening again runs no step and keeps what is there.
        await(database.run([](QSqlDatabase& db) {
            execSql(
                db,
                "INSERT INTO organizations (name, icon, base_url) VALUES ('A', '', 'https://a');");
        }));
        // The first object is still open here, so two connections share the file. The insert was
        // awaited before, which makes its row visible to the second one.
        AppDatabase again(dir.filePath("sub/app_database.sqlite"));
        QCOMPARE(organizationRows(again).size(), 1);
    }

    // A step that fails leaves the file exactly as it was; once the cause is gone, the next
    // start upgrades it.
    void failedUpgradeLeavesTheFileUntouched() {
        QTemporaryDir dir;
        const QString path = dir.filePath("app_database.sqlite");
        // Unlike in kOldOrganizationsV10, name may be NULL here, and the row makes use of it. The
        // newer table demands a name, so the upgrade fails on existing data and not on a broken
        // file.
        onFile(path,
               {"CREATE TABLE organizations (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, "
                "icon TEXT NOT NULL, base_url TEXT NOT NULL UNIQUE);",
                "INSERT INTO organizations VALUES (1, NULL, '/i.png', 'https://a.example');",
                "PRAGMA user_version = 10;"});
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        {
            // The block closes the database before the file is read again, so the bytes compared
            // are those left after everything is finished.
            AppDatabase database(path);
            // The constructor does not throw; the failure is delivered to whoever awaits a
            // statement.
            QVERIFY_THROWS_EXCEPTION(DatabaseError, userVersion(database));
            // Every later statement gets the same error; nothing half-done is visible.
            QVERIFY_THROWS_EXCEPTION(DatabaseError, countOf(database, "organizations"));
        }
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        file.close();

        // Removes the cause through a separate connection. The file still says version 10, so the
        // next opening runs the whole upgrade from there.
        onFile(path, {"UPDATE organizations SET name = 'Acme' WHERE id = 1;"});
        AppDatabase database(path);
        QCOMPARE(userVersion(database), qint64(19));
        QCOMPARE(organizationRows(database),
                 QStringList{"1|Acme|/i.png|https://a.example|NULL|[]|NULL"});
    }

    // The program may end before the file has finished opening.
    void destroyedWhileOpening() {
        QTemporaryDir dir;
        // The object is the whole loop body, so each one is destroyed right after its
        // construction. Twenty rounds give the end a chance to meet the opening at different
        // moments.
        for (int i = 0; i < 20; ++i)
            AppDatabase database(dir.filePath(QString("db%1.sqlite").arg(i)));
        // Whatever state the first round left in db0, opening it again has to complete it.
        AppDatabase database(dir.filePath("db0.sqlite"));
        QCOMPARE(userVersion(database), qint64(19));
    }

    // Destroyed while the worker is inside a statement, with more queued behind it: every
    // statement queued before the end still runs on the open connection, and the answers
    // arriving after the object is gone reach their callers and nobody else.
    void destroyedDuringAStatement() {
        QTemporaryDir dir;
        const QString path = dir.filePath("db.sqlite");
        // Held by pointer so that the test decides the moment of destruction while the tasks live
        // on.
        auto database = std::make_unique<AppDatabase>(path);
        QSemaphore started;
        auto sum = database->run([&started](QSqlDatabase& db) {
            started.release();
            // Long enough that the destruction below meets it running.
            QSqlQuery query = execSql(db,
                                      "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 "
                                      "FROM n WHERE x < 2000000) SELECT SUM(x) FROM n;");
            query.next();
            return query.value(0).toLongLong();
        });
        // Waits until the worker is inside the first function; otherwise the object might be
        // destroyed before the statement began. The work starts without being awaited, or this
        // line would block forever.
        started.acquire();
        auto insert = database->run(
            [](QSqlDatabase& db) {
                execSql(db,
                        "INSERT INTO organizations (name, icon, base_url) VALUES ('A', '', "
                        "'https://a');");
            },
            {"organizations"});
        // Queued behind the insert, so it has to count 1: statements run in the order they were
        // queued, even after the object's end.
        auto rows = database->run([](QSqlDatabase& db) {
            QSqlQuery query = execSql(db, "SELECT COUNT(*) FROM organizations;");
            query.next();
            return query.value(0).toLongLong();
        });
        database.reset();

        // The sum of 1 to 2000000 is 2000000 * 2000001 / 2 = 2000001000000. The exact value shows
        // that the statement ran to its end and was not interrupted.
        QCOMPARE(await(std::move(sum)), qint64(2000001000000));
        await(std::move(insert));
        QCOMPARE(await(std::move(rows)), qint64(1));
        // A new object on the same file proves that the insert was stored and not merely visible
        // to the old connection.
        AppDatabase again(path);
        QCOMPARE(countOf(again, "organizations"), qint64(1));
    }

    void writesInATransactionAreAllOrNothing() {
        QTemporaryDir dir;
        AppDatabase database(dir.filePath("db.sqlite"));
        // Both rows have the same base_url, which must be unique, so the first insert succeeds and
        // the second fails. The count of 0 afterwards shows that the first was rolled back and
        // that the connection still works.
        QVERIFY_THROWS_EXCEPTION(DatabaseError,
                                 await(database.transaction(
                                     [](QSqlDatabase& db) {
                                         execSql(db,
                                                 "INSERT INTO organizations (name, icon, base_url) "
                                                 "VALUES ('A', '', 'https://a');");
                                         execSql(db,
                                                 "INSERT INTO organizations (name, icon, base_url) "
                                                 "VALUES ('B', '', 'https://a');");
                                     },
                                     {"organizations"})));
        QCOMPARE(countOf(database, "organizations"), qint64(0));
    }

    void unreadIdsConverter_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::newRow("empty text") << "" << QList<qint64>{};
        QTest::newRow("empty array") << "[]" << QList<qint64>{};
        QTest::newRow("order kept") << "[3,1,2]" << QList<qint64>{3, 1, 2};
        // The first occurrence decides the position: in [3,1,3] the second 3 is ignored.
        QTest::newRow("duplicates collapse") << "[3,1,3]" << QList<qint64>{3, 1};
        // Fractions are cut towards zero, so 2.9 gives 2 and -1.5 gives -1, not -2. Elements that
        // are not numbers are skipped without spoiling the rest.
        QTest::newRow("truncated, others skipped")
            << "[2.9,\"x\",null,-1.5]" << QList<qint64>{2, -1};
        // Valid JSON that is not an array counts as no ids, in contrast to broken JSON, which
        // throws.
        QTest::newRow("object") << "{\"a\":1}" << QList<qint64>{};
        QTest::newRow("number") << "5" << QList<qint64>{};
        QTest::newRow("null") << "null" << QList<qint64>{};
    }

    void unreadIdsConverter() {
        QFETCH(QString, text);
        QFETCH(QList<qint64>, ids);
        QCOMPARE(UnreadMessagesConverter::fromSql(text).values(), ids);
        // This check and the next do not use the row's data and simply repeat for each row.
        // Writing keeps the insertion order, so 3 stays before 1.
        QCOMPARE(UnreadMessagesConverter::toSql(OrderedIdSet{3, 1}), QStringLiteral("[3,1]"));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, UnreadMessagesConverter::fromSql("[1,"));
    }
};

CORVALUND_TEST(AppDatabaseTest)
#include "app_database_test.moc"
