/*
 * Stores and answers which folders hold a chat. setChatFolders replaces a chat's rows by deleting
 * and then inserting them in one transaction, and getFolderUuidsForChat reads them back. Both work
 * within one chat and organization, but the row key is built from folder and chat alone, which is
 * why the inserts must handle conflicts.
 */
#include "data/all_chats/daos/folder_item_dao.h"

#include <QSqlQuery>

#include "data/database/app_database.h"
#include "data/database/sql.h"

namespace {
const QString kFolderItemsTable = QStringLiteral("folder_items");
}  // namespace

FolderItemDao::FolderItemDao(std::shared_ptr<AppDatabase> database)
    : m_database(std::move(database)) {}

QCoro::Task<> FolderItemDao::setChatFolders(qint64 chatId, QList<QString> folderUuids,
                                            qint64 organizationId) {
    return m_database->transaction(
        [chatId, folderUuids, organizationId](QSqlDatabase& db) {
            // Clears folders the chat has left, which the inserts alone would keep. With an empty
            // list this is the whole job, and the chat ends up in no folder.
            execSql(db,
                    QStringLiteral(
                        "DELETE FROM folder_items WHERE chat_id = ? AND organization_id = ?;"),
                    {chatId, organizationId});
            // A row of the same folder and chat under another organization has the same key:
            // it is taken over rather than refused.
            for (const QString& folderUuid : folderUuids) {
                // Folder "ab" and chat 7 give the key "ab_7" under any organization. A folder
                // listed twice meets the same conflict and just rewrites its row.
                execSql(
                    db,
                    QStringLiteral("INSERT INTO folder_items (uuid, folder_uuid, organization_id, "
                                   "chat_id) VALUES (?, ?, ?, ?) ON CONFLICT (uuid) DO UPDATE SET "
                                   "folder_uuid = excluded.folder_uuid, organization_id = "
                                   "excluded.organization_id, chat_id = excluded.chat_id;"),
                    {folderUuid + QLatin1Char('_') + QString::number(chatId), folderUuid,
                     organizationId, chatId});
            }
        },
        {kFolderItemsTable});
}

QCoro::Task<QList<QString>> FolderItemDao::getFolderUuidsForChat(qint64 chatId,
                                                                 qint64 organizationId) {
    return m_database->run([chatId, organizationId](QSqlDatabase& db) {
        // New rows normally get growing rowids, so the order given to setChatFolders comes back. A
        // row taken over by the conflict update keeps its rowid and with it its earlier place.
        QSqlQuery query = execSql(db,
                                  QStringLiteral("SELECT folder_uuid FROM folder_items WHERE "
                                                 "chat_id = ? AND organization_id = ? "
                                                 "ORDER BY rowid;"),
                                  {chatId, organizationId});
        // Read out completely inside the lambda, because the query depends on the connection lent
        // to it.
        QList<QString> uuids;
        while (query.next()) uuids.append(requiredText(query, "folder_uuid"));
        return uuids;
    });
}
