/*
 * Writes and deletes rows of the local `folders` table through AppDatabase. Each method hands over
 * a lambda that receives the connection, together with the names of the tables it changes. Single
 * statements use run, while deleting one folder spans three tables and uses a transaction.
 */
#include "data/all_chats/daos/folder_dao.h"

#include "data/database/app_database.h"
#include "data/database/sql.h"
#include "data/database/unread_messages_converter.h"

namespace {
const QString kFoldersTable = QStringLiteral("folders");
}  // namespace

FolderDao::FolderDao(std::shared_ptr<AppDatabase> database) : m_database(std::move(database)) {}

QCoro::Task<> FolderDao::insertFolder(Folder row) {
    // Bound by position, so the order must match the column list below. The lambda holds its own
    // copy and doesn't depend on the row, which ends with this call.
    const QVariantList values = {row.uuid,
                                 row.title,
                                 sqlValue(row.backgroundColorValue),
                                 UnreadMessagesConverter::toSql(row.unreadMessages),
                                 memberName(row.systemType),
                                 row.organizationId};
    return m_database->run(
        [values](QSqlDatabase& db) {
            // SQLite's REPLACE deletes the old row and inserts a new one, so a column left out of
            // the list would fall back to its default instead of keeping its value.
            execSql(db,
                    QStringLiteral("INSERT OR REPLACE INTO folders (uuid, title, "
                                   "background_color_value, unread_messages, system_type, "
                                   "organization_id) VALUES (?, ?, ?, ?, ?, ?);"),
                    values);
        },
        {kFoldersTable});
}

QCoro::Task<> FolderDao::deleteByOrganization(qint64 organizationId) {
    return m_database->run(
        [organizationId](QSqlDatabase& db) {
            // Touches the folder rows alone; memberships and pins aren't part of this statement.
            execSql(db, QStringLiteral("DELETE FROM folders WHERE organization_id = ?;"),
                    {organizationId});
        },
        {kFoldersTable});
}

QCoro::Task<> FolderDao::deleteByUuid(QString uuid) {
    // Foreign keys stay unenforced, so the folder's memberships and pins go explicitly, as the
    // tables' ON DELETE CASCADE intends: a cached membership of a deleted folder would keep
    // answering for the chat.
    return m_database->transaction(
        [uuid](QSqlDatabase& db) {
            // Dependent rows go before the folder itself, an order that would also hold with
            // foreign keys enforced.
            execSql(db, QStringLiteral("DELETE FROM pinned_chats WHERE folder_uuid = ?;"), {uuid});
            execSql(db, QStringLiteral("DELETE FROM folder_items WHERE folder_uuid = ?;"), {uuid});
            execSql(db, QStringLiteral("DELETE FROM folders WHERE uuid = ?;"), {uuid});
        },
        {kFoldersTable, QStringLiteral("folder_items"), QStringLiteral("pinned_chats")});
}
