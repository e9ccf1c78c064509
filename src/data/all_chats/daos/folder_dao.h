#pragma once

#include <QString>

#include <QCoroTask>

#include <memory>

#include "data/all_chats/tables/folder_row.h"

class AppDatabase;

// The `folders` table. Nothing reads it back: folders are always read from the server.
class FolderDao {
public:
    explicit FolderDao(std::shared_ptr<AppDatabase> database);

    // Insert, or replace the row with the same uuid.
    QCoro::Task<> insertFolder(Folder row);
    QCoro::Task<> deleteByOrganization(qint64 organizationId);
    // Whatever the organization of the row; the folder's `folder_items` and `pinned_chats`
    // rows go with it.
    QCoro::Task<> deleteByUuid(QString uuid);

private:
    std::shared_ptr<AppDatabase> m_database;
};
