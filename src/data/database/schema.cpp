/*
 * Defines the tables of the local database and brings a stored file up to the current form.
 * migrate either creates everything for a new file or runs the version steps in ascending order,
 * each relying on what the earlier ones left. The steps share the create functions with a new
 * file, so an edit to a table definition also changes what old steps build. The caller holds the
 * transaction and writes the new version number afterwards.
 */
#include "data/database/schema.h"

#include <QSqlQuery>
#include <QStringList>

#include "data/database/sql.h"

namespace schema {
namespace {
// Must list the same columns as createOrganizations: one missing here is left out of the copy and
// loses its data in a rebuild.
const QStringList kOrganizationColumns = {"id",
                                          "name",
                                          "icon",
                                          "base_url",
                                          "meeting_url",
                                          "unread_messages",
                                          "max_stream_name_length",
                                          "max_stream_description_length"};

QStringList columnsOf(QSqlDatabase& db, const QString& table) {
    QSqlQuery query = execSql(db, QStringLiteral("PRAGMA table_info(%1);").arg(table));
    QStringList columns;
    while (query.next()) columns.append(query.value(QStringLiteral("name")).toString());
    return columns;
}

// Recreates `organizations` in its current form, copying every column the old table shares
// with it except the new ones, which take their default.
void rebuildOrganizations(QSqlDatabase& db, const QStringList& newColumns) {
    const QStringList old = columnsOf(db, QStringLiteral("organizations"));
    QStringList copied;
    for (const QString& column : kOrganizationColumns) {
        // Coming from version 18, the two length limits are the new columns, so meeting_url is
        // copied and both limits start as NULL.
        if (!newColumns.contains(column) && old.contains(column)) copied.append(column);
    }
    QStringList attached;  // triggers, views and indexes of our own (none today)
    // Read before the drop, which takes the table's indexes and triggers with it. Indexes SQLite
    // made for UNIQUE have no sql and come back with the new table.
    QSqlQuery noted = execSql(
        db,
        QStringLiteral("SELECT sql FROM sqlite_master WHERE tbl_name = 'organizations' AND type IN "
                       "('trigger', 'view', 'index') AND sql IS NOT NULL;"));
    while (noted.next()) attached.append(noted.value(0).toString());

    execSql(db, createOrganizations(QStringLiteral("organizations_rebuild")));
    const QString list = copied.join(QStringLiteral(", "));
    // Both %1 take the same list, so values meet their columns by name whatever the order in the
    // old table.
    execSql(db,
            QStringLiteral("INSERT INTO organizations_rebuild (%1) SELECT %1 FROM organizations;")
                .arg(list));
    // The old table has to go before the rename can take its name. Foreign key enforcement must be
    // off here: with it on, SQLite deletes the rows first and the cascades would empty the folder
    // tables.
    execSql(db, QStringLiteral("DROP TABLE organizations;"));
    execSql(db, QStringLiteral("ALTER TABLE organizations_rebuild RENAME TO organizations;"));
    for (const QString& statement : attached) execSql(db, statement);
}
}  // namespace

QString createRecentDms() {
    return QStringLiteral(
        "CREATE TABLE IF NOT EXISTS recent_dms (dm_id INTEGER NOT NULL, PRIMARY KEY (dm_id));");
}

// A new column must be nullable or have a default, since the version 15 step inserts only five
// columns into this form.
QString createOrganizations(const QString& name) {
    return QStringLiteral(
               "CREATE TABLE IF NOT EXISTS %1 ("
               "id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
               "name TEXT NOT NULL, "
               "icon TEXT NOT NULL, "
               "base_url TEXT NOT NULL, "
               "meeting_url TEXT NULL, "
               "unread_messages TEXT NOT NULL DEFAULT '[]', "
               "max_stream_name_length INTEGER NULL, "
               "max_stream_description_length INTEGER NULL, "
               "UNIQUE (base_url), UNIQUE (id));")
        .arg(name);
}

QString createFolders() {
    return QStringLiteral(
        "CREATE TABLE IF NOT EXISTS folders ("
        "uuid TEXT NOT NULL, "
        "title TEXT NOT NULL, "
        "background_color_value INTEGER NULL, "
        "unread_messages TEXT NOT NULL DEFAULT '[]', "
        "system_type TEXT NOT NULL, "
        "organization_id INTEGER NOT NULL REFERENCES organizations (id) ON DELETE CASCADE, "
        "PRIMARY KEY (uuid));");
}

// A chat may sit in several folders but only once in each.
QString createFolderItems() {
    return QStringLiteral(
        "CREATE TABLE IF NOT EXISTS folder_items ("
        "uuid TEXT NOT NULL, "
        "folder_uuid TEXT NOT NULL REFERENCES folders (uuid) ON DELETE CASCADE, "
        "organization_id INTEGER NOT NULL REFERENCES organizations (id) ON DELETE CASCADE, "
        "chat_id INTEGER NOT NULL, "
        "PRIMARY KEY (uuid), UNIQUE(folder_uuid, chat_id));");
}

QString createPinnedChats() {
    return QStringLiteral(
        "CREATE TABLE IF NOT EXISTS pinned_chats ("
        "uuid TEXT NOT NULL, "
        "folder_uuid TEXT NOT NULL REFERENCES folders (uuid) ON DELETE CASCADE, "
        "order_index INTEGER NULL, "
        "chat_id INTEGER NOT NULL, "
        "pinned_at INTEGER NULL, "
        "updated_at INTEGER NULL, "
        "organization_id INTEGER NOT NULL REFERENCES organizations (id) ON DELETE CASCADE, "
        "PRIMARY KEY (uuid), UNIQUE (folder_uuid, chat_id));");
}

// v is the stored version, 0 for a new file. From 16, for example, the steps for 17, 18 and 19
// run.
void migrate(QSqlDatabase& db, int v) {
    if (v == 0) {
        for (const QString& create : {createRecentDms(), createOrganizations(), createFolders(),
                                      createFolderItems(), createPinnedChats()})
            execSql(db, create);
        return;
    }
    if (v < 9) execSql(db, createOrganizations());
    // A table made by the step above has no unread_count, while an older one may; adding it twice
    // would fail.
    if (v < 11 &&
        !columnsOf(db, QStringLiteral("organizations")).contains(QLatin1String("unread_count"))) {
        execSql(
            db,
            QStringLiteral(
                "ALTER TABLE organizations ADD COLUMN unread_count INTEGER NOT NULL DEFAULT 0;"));
    }
    if (v < 15) {
        // Renamed first, or IF NOT EXISTS would find the old table and create nothing.
        execSql(db, QStringLiteral("ALTER TABLE organizations RENAME TO organizations_old;"));
        execSql(db, createOrganizations());
        execSql(db, QStringLiteral(
                        "INSERT INTO organizations (id, name, icon, base_url, unread_messages) "
                        "SELECT id, name, icon, base_url, '[]' FROM organizations_old;"));
        execSql(db, QStringLiteral("DROP TABLE organizations_old;"));
    }
    if (v < 17) {
        // The tables that refer to folders are dropped before it and created after it; the rows of
        // all three are not kept.
        for (const char* table : {"folder_items", "pinned_chats", "folders"})
            execSql(db, QStringLiteral("DROP TABLE IF EXISTS %1;").arg(QLatin1String(table)));
        for (const QString& create : {createFolders(), createFolderItems(), createPinnedChats()})
            execSql(db, create);
    }
    if (v < 18) rebuildOrganizations(db, {QStringLiteral("meeting_url")});
    if (v < 19) {
        rebuildOrganizations(db, {QStringLiteral("max_stream_name_length"),
                                  QStringLiteral("max_stream_description_length")});
    }
    // Databases from before the table existed would otherwise lack it for good.
    execSql(db, createRecentDms());
}
}  // namespace schema
