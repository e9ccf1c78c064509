/*
 * Keeps the local folder rows in step with the server. Each operation sends its request first and
 * touches the local rows only after the answer, so a failed request leaves them as they were. What
 * is stored and returned is the server's version of the folder, not the caller's request. Creation
 * and update tag the row with the organization current at the start, the listing uses the one it
 * is given, and deletion goes by uuid alone.
 */
#include "data/all_chats/repositories/folder_repository_impl.h"

#include "data/all_chats/current_organization.h"
#include "data/all_chats/data_sources/folder_local_data_source.h"
#include "data/all_chats/data_sources/folders_remote_data_source.h"
#include "data/all_chats/folder_conversions.h"

// The operations keep their data sources in their frames and read the organization before the
// first request, so a switch while a request runs does not retag the rows.

FolderRepositoryImpl::FolderRepositoryImpl(std::shared_ptr<FoldersRemoteDataSource> remote,
                                           std::shared_ptr<FolderLocalDataSource> local)
    : m_remote(std::move(remote)), m_local(std::move(local)) {}

QCoro::Task<FolderEntity> FolderRepositoryImpl::addFolder(CreateFolderEntity request) {
    const auto remote = m_remote;
    const auto local = m_local;
    const qint64 organizationId = currentOrganizationId();
    const FolderDto created = co_await remote->add(toCreateFolderDto(request));
    const FolderEntity folder = toFolderEntity(created);
    co_await local->add(folder, organizationId);
    co_return folder;
}

QCoro::Task<QList<FolderEntity>> FolderRepositoryImpl::getFolders(qint64 organizationId) {
    const auto remote = m_remote;
    const auto local = m_local;
    const QList<FolderDto> answer = co_await remote->getAll();
    QList<FolderEntity> folders;
    folders.reserve(answer.size());
    for (const FolderDto& dto : answer) folders.append(toFolderEntity(dto));
    // The whole set is replaced rather than merged, so a folder that is gone from the server's
    // answer also leaves the local copy.
    co_await local->replaceAll(folders, organizationId);
    co_return folders;
}

QCoro::Task<FolderEntity> FolderRepositoryImpl::updateFolder(UpdateFolderEntity request) {
    const auto remote = m_remote;
    const auto local = m_local;
    const qint64 organizationId = currentOrganizationId();
    const FolderEntity folder = co_await remote->update(request.uuid, toUpdateFolderDto(request));
    // The local add replaces a row with the same uuid, so it serves for the update as well.
    co_await local->add(folder, organizationId);
    co_return folder;
}

QCoro::Task<> FolderRepositoryImpl::deleteFolder(DeleteFolderEntity request) {
    const auto remote = m_remote;
    const auto local = m_local;
    co_await remote->deleteFolder(request.uuid);
    co_await local->deleteFolder(request.uuid);
}
