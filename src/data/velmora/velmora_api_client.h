#pragma once

#include <QList>
#include <QString>

#include <QCoroTask>

#include <memory>

#include "core/http/http_request.h"
#include "data/velmora/dto/folder_dto.h"
#include "data/velmora/dto/folder_item_dto.h"
#include "data/velmora/dto/velmora_service_dto.h"

class HttpClient;

// The vendor's extension API ("/corvalund/v1/"): folders, folder items with their pins, and the
// services list. Requests go through the main HTTP client, so they carry its credentials; their
// base address keeps "/corvalund/", which the chain's address rewriting leaves alone.
class VelmoraApiClient {
public:
    // `baseUrl` is used as it is when absolute, else resolved against the main client's default
    // base address at each request; blank takes that default.
    VelmoraApiClient(std::shared_ptr<HttpClient> http, QString baseUrl);

    const QString& baseUrl() const { return m_baseUrl; }

    QCoro::Task<QList<FolderDto>> getFolders();
    QCoro::Task<FolderDto> createFolder(CreateFolderDto body);
    QCoro::Task<FolderDto> updateFolder(QString folderUuid, UpdateFolderDto body);
    QCoro::Task<> deleteFolder(QString folderUuid);

    // The items of all folders of the user.
    QCoro::Task<QList<FolderItemDto>> getAllFoldersItems();
    QCoro::Task<QList<FolderItemDto>> getFolderItems(QString folderUuid);
    QCoro::Task<FolderItemDto> createFolderItem(QString folderUuid, CreateFolderItemRequest body);
    QCoro::Task<FolderItemDto> updateFolderItem(QString folderUuid, QString itemUuid,
                                                UpdateFolderItemRequest body);
    QCoro::Task<> deleteFolderItem(QString folderUuid, QString itemUuid);
    QCoro::Task<> pinFolderItem(QString folderUuid, QString itemUuid);
    QCoro::Task<> unpinFolderItem(QString folderUuid, QString itemUuid);

    QCoro::Task<QList<VelmoraServiceDto>> getServices();

private:
    HttpRequest makeVendorRequest(QByteArray method, QString path) const;
    QString resolvedBaseUrl() const;

    std::shared_ptr<HttpClient> m_http;
    QString m_baseUrl;
};
