#pragma once

#include <QList>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

#include "data/velmora/velmora_client_provider.h"
#include "domain/all_chats/entities/folder_item_entity.h"

class HttpClient;

// The folder items (memberships and pins) of the vendor API of the server selected at the
// moment of each call.
class FolderItemsRemoteDataSource {
public:
    explicit FolderItemsRemoteDataSource(std::shared_ptr<HttpClient> http);

    QCoro::Task<QList<FolderItemEntity>> getFolderItems(QString folderUuid);
    QCoro::Task<QList<FolderItemEntity>> getAllFoldersItems();
    // Sends no order index; gives the created item.
    QCoro::Task<FolderItemEntity> createFolderItem(qint64 chatId, QString folderUuid);
    QCoro::Task<> updateFolderItem(QString itemUuid, QString folderUuid, qint64 orderIndex);
    QCoro::Task<> deleteFolderItem(QString itemUuid, QString folderUuid);
    QCoro::Task<> pinFolderItem(QString itemUuid, QString folderUuid);
    QCoro::Task<> unpinFolderItem(QString itemUuid, QString folderUuid);
    // The first item of the folder with that chat; none when there is none. A failed fetch of
    // the folder's items fails the call.
    QCoro::Task<std::optional<FolderItemEntity>> findFolderItem(QString folderUuid, qint64 chatId);
    // The found item, else a new one.
    QCoro::Task<FolderItemEntity> ensureFolderItem(QString folderUuid, qint64 chatId);

private:
    VelmoraClientProvider m_clients;
};
