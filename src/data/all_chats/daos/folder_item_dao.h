#pragma once

#include <QList>
#include <QString>

#include <QCoroTask>

#include <memory>

class AppDatabase;

// The `folder_items` table: a cache of which folders hold a chat, one row per (folder, chat),
// keyed by folder uuid + "_" + chat id.
class FolderItemDao {
public:
    explicit FolderItemDao(std::shared_ptr<AppDatabase> database);

    // Makes the chat's rows of the organization exactly the given folders, in one transaction.
    QCoro::Task<> setChatFolders(qint64 chatId, QList<QString> folderUuids, qint64 organizationId);
    // In the order the rows were written.
    QCoro::Task<QList<QString>> getFolderUuidsForChat(qint64 chatId, qint64 organizationId);

private:
    std::shared_ptr<AppDatabase> m_database;
};
