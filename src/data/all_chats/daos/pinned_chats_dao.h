#pragma once

#include <QList>
#include <QString>

#include <QCoroTask>

#include <memory>

#include "data/all_chats/tables/pinned_chat_row.h"

class AppDatabase;

// Statements on the `pinned_chats` table. Nothing reads it back: pins are always read from the
// server.
class PinnedChatsDao {
public:
    explicit PinnedChatsDao(std::shared_ptr<AppDatabase> database);

    QCoro::Task<> deleteFolderPins(QString folderUuid, qint64 organizationId);
    // One batch: every row inserted, or updated in place when its uuid exists.
    QCoro::Task<> insertOrUpdateAll(QList<PinnedChat> rows);

private:
    std::shared_ptr<AppDatabase> m_database;
};
