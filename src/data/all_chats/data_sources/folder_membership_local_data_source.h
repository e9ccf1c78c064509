/*
 * Declares a thin layer over the membership DAO, where both calls are keyed by a chat and an
 * organization.
 */
#pragma once

#include <QList>
#include <QString>

#include <QCoroTask>

#include <memory>

class FolderItemDao;

// The cached folders of each chat, per organization.
class FolderMembershipLocalDataSource {
public:
    explicit FolderMembershipLocalDataSource(std::shared_ptr<FolderItemDao> dao);

    QCoro::Task<> setChatFolders(qint64 chatId, QList<QString> folderUuids, qint64 organizationId);
    // Empty both for a chat known to be in no folder and for one not cached yet; the result does
    // not tell them apart.
    QCoro::Task<QList<QString>> getFolderUuidsForChat(qint64 chatId, qint64 organizationId);

private:
    std::shared_ptr<FolderItemDao> m_dao;
};
