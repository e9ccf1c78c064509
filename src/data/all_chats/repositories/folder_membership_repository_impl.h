#pragma once

#include <memory>

#include "domain/all_chats/repositories/folder_membership_repository.h"

class FoldersRemoteDataSource;
class FolderItemsRemoteDataSource;
class FolderMembershipLocalDataSource;

class FolderMembershipRepositoryImpl : public FolderMembershipRepository {
public:
    FolderMembershipRepositoryImpl(std::shared_ptr<FoldersRemoteDataSource> folders,
                                   std::shared_ptr<FolderItemsRemoteDataSource> items,
                                   std::shared_ptr<FolderMembershipLocalDataSource> local);

    // Afterwards the chat's cached folders are the ones holding it on the server, so
    // getFolderIdsForChat does not answer from the memberships before the change.
    QCoro::Task<> setFoldersForChat(qint64 chatId, QList<QString> folderUuids) override;
    QCoro::Task<QList<QString>> getFolderIdsForChat(qint64 chatId) override;
    QCoro::Task<QList<FolderItemEntity>> getAllFoldersItems() override;

private:
    std::shared_ptr<FoldersRemoteDataSource> m_folders;
    std::shared_ptr<FolderItemsRemoteDataSource> m_items;
    std::shared_ptr<FolderMembershipLocalDataSource> m_local;
};
