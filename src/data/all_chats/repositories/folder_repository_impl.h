/*
 * Binds the domain's folder repository to a server source and a local source, sharing ownership of
 * both.
 */
#pragma once

#include <memory>

#include "domain/all_chats/repositories/folder_repository.h"

class FoldersRemoteDataSource;
class FolderLocalDataSource;

class FolderRepositoryImpl : public FolderRepository {
public:
    FolderRepositoryImpl(std::shared_ptr<FoldersRemoteDataSource> remote,
                         std::shared_ptr<FolderLocalDataSource> local);

    QCoro::Task<FolderEntity> addFolder(CreateFolderEntity request) override;
    /* The organization comes from the caller here and serves only to tag the local rows; the
       request to the server does not carry it. */
    QCoro::Task<QList<FolderEntity>> getFolders(qint64 organizationId) override;
    QCoro::Task<FolderEntity> updateFolder(UpdateFolderEntity request) override;
    QCoro::Task<> deleteFolder(DeleteFolderEntity request) override;

private:
    std::shared_ptr<FoldersRemoteDataSource> m_remote;
    std::shared_ptr<FolderLocalDataSource> m_local;
};
