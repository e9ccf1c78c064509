/*
 * Forwards folder requests to the API client that the provider hands out for each call. The
 * listing and the creation give back the API's records, while an update is converted to the domain
 * entity before it is returned.
 */
#include "data/all_chats/data_sources/folders_remote_data_source.h"

#include "data/all_chats/folder_conversions.h"
#include "data/velmora/velmora_api_client.h"

// Each call takes the client first and keeps it in its frame: the provider may replace it while
// the request runs.

FoldersRemoteDataSource::FoldersRemoteDataSource(std::shared_ptr<HttpClient> http)
    : m_clients(std::move(http)) {}

QCoro::Task<QList<FolderDto>> FoldersRemoteDataSource::getAll() {
    const auto client = m_clients.client();
    co_return co_await client->getFolders();
}

QCoro::Task<FolderDto> FoldersRemoteDataSource::add(CreateFolderDto body) {
    const auto client = m_clients.client();
    co_return co_await client->createFolder(std::move(body));
}

QCoro::Task<FolderEntity> FoldersRemoteDataSource::update(QString folderUuid,
                                                          UpdateFolderDto body) {
    const auto client = m_clients.client();
    const FolderDto answer = co_await client->updateFolder(std::move(folderUuid), std::move(body));
    // Converted here, unlike in add, so the caller can store the answer without a further step.
    co_return toFolderEntity(answer);
}

QCoro::Task<> FoldersRemoteDataSource::deleteFolder(QString folderUuid) {
    const auto client = m_clients.client();
    // Awaited rather than returned: handing back the client's task would release the local client
    // before the request ends.
    co_await client->deleteFolder(std::move(folderUuid));
}
