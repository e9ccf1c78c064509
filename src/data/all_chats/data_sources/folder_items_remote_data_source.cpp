/*
 * Fetches and changes folder items over the vendor API and gives callers domain entities in place
 * of the API's DTOs. The public methods take the current client from m_clients, send a request and
 * convert any reply; ensureFolderItem joins a search and, when that finds nothing, a creation. The
 * helper coroutines receive the client as a parameter so that both steps can share it. Errors
 * thrown by a request aren't caught here and reach whoever awaits the task.
 */
#include "data/all_chats/data_sources/folder_items_remote_data_source.h"

#include "data/all_chats/folder_conversions.h"
#include "data/velmora/velmora_api_client.h"

// Each call takes the client first and keeps it in its frame: the provider may replace it while
// the request runs.

namespace {
using Client = std::shared_ptr<VelmoraApiClient>;

QList<FolderItemEntity> toEntities(const QList<FolderItemDto>& items) {
    QList<FolderItemEntity> entities;
    entities.reserve(items.size());
    for (const FolderItemDto& item : items) entities.append(toFolderItemEntity(item));
    return entities;
}

// The second field stays unset, so the request carries no order index.
CreateFolderItemRequest newItem(qint64 chatId) {
    return CreateFolderItemRequest{chatId, std::nullopt};
}

// Parameters are values, not references, because the coroutine is suspended during the request and
// must still own them when it resumes.
QCoro::Task<FolderItemEntity> create(Client client, qint64 chatId, QString folderUuid) {
    const FolderItemDto created = co_await client->createFolderItem(folderUuid, newItem(chatId));
    co_return toFolderItemEntity(created);
}

QCoro::Task<std::optional<FolderItemEntity>> find(Client client, QString folderUuid,
                                                  qint64 chatId) {
    // Fetches all the folder's items and compares chat ids here, so the cost grows with the size
    // of the folder.
    const QList<FolderItemDto> items = co_await client->getFolderItems(folderUuid);
    for (const FolderItemDto& item : items) {
        if (item.chatId == chatId) co_return toFolderItemEntity(item);
    }
    co_return std::nullopt;
}
}  // namespace

FolderItemsRemoteDataSource::FolderItemsRemoteDataSource(std::shared_ptr<HttpClient> http)
    : m_clients(std::move(http)) {}

QCoro::Task<QList<FolderItemEntity>> FolderItemsRemoteDataSource::getFolderItems(
    QString folderUuid) {
    const auto client = m_clients.client();
    const QList<FolderItemDto> items = co_await client->getFolderItems(std::move(folderUuid));
    co_return toEntities(items);
}

QCoro::Task<QList<FolderItemEntity>> FolderItemsRemoteDataSource::getAllFoldersItems() {
    const auto client = m_clients.client();
    const QList<FolderItemDto> items = co_await client->getAllFoldersItems();
    co_return toEntities(items);
}

QCoro::Task<FolderItemEntity> FolderItemsRemoteDataSource::createFolderItem(qint64 chatId,
                                                                            QString folderUuid) {
    // Not a coroutine itself: it passes on the helper's task, whose frame holds the client, so the
    // running request doesn't lean on this object.
    return create(m_clients.client(), chatId, std::move(folderUuid));
}

QCoro::Task<> FolderItemsRemoteDataSource::updateFolderItem(QString itemUuid, QString folderUuid,
                                                            qint64 orderIndex) {
    const auto client = m_clients.client();
    // A named local lives in the coroutine's frame, so the body lasts until the request has
    // finished.
    const UpdateFolderItemRequest body{orderIndex};
    // The client takes the folder before the item, the reverse of this method's parameters. Both
    // are strings, so a mix-up would compile and address the wrong thing.
    co_await client->updateFolderItem(std::move(folderUuid), std::move(itemUuid), body);
}

QCoro::Task<> FolderItemsRemoteDataSource::deleteFolderItem(QString itemUuid, QString folderUuid) {
    const auto client = m_clients.client();
    // Folder first here too, and likewise in the pin and unpin calls below.
    co_await client->deleteFolderItem(std::move(folderUuid), std::move(itemUuid));
}

QCoro::Task<> FolderItemsRemoteDataSource::pinFolderItem(QString itemUuid, QString folderUuid) {
    const auto client = m_clients.client();
    co_await client->pinFolderItem(std::move(folderUuid), std::move(itemUuid));
}

QCoro::Task<> FolderItemsRemoteDataSource::unpinFolderItem(QString itemUuid, QString folderUuid) {
    const auto client = m_clients.client();
    co_await client->unpinFolderItem(std::move(folderUuid), std::move(itemUuid));
}

QCoro::Task<std::optional<FolderItemEntity>> FolderItemsRemoteDataSource::findFolderItem(
    QString folderUuid, qint64 chatId) {
    return find(m_clients.client(), std::move(folderUuid), chatId);
}

QCoro::Task<FolderItemEntity> FolderItemsRemoteDataSource::ensureFolderItem(QString folderUuid,
                                                                            qint64 chatId) {
    // One client for both steps, so the item is created on the server that was searched.
    const Client client = m_clients.client();
    // The uuid is copied rather than moved, because the creation below needs it again. If the
    // search fails, its exception leaves here and nothing is created; only a completed search
    // without a match leads on to the creation.
    const std::optional<FolderItemEntity> found = co_await find(client, folderUuid, chatId);
    if (found) co_return *found;
    co_return co_await create(client, chatId, folderUuid);
}
