#pragma once

#include <QList>
#include <QString>

#include <QCoroTask>

#include <memory>

#include "data/velmora/dto/folder_dto.h"
#include "data/velmora/velmora_client_provider.h"
#include "domain/all_chats/entities/folder_entity.h"

class HttpClient;

// The folders of the vendor API of the server selected at the moment of each call.
class FoldersRemoteDataSource {
public:
    explicit FoldersRemoteDataSource(std::shared_ptr<HttpClient> http);

    QCoro::Task<QList<FolderDto>> getAll();
    // The created folder.
    QCoro::Task<FolderDto> add(CreateFolderDto body);
    QCoro::Task<FolderEntity> update(QString folderUuid, UpdateFolderDto body);
    QCoro::Task<> deleteFolder(QString folderUuid);

private:
    VelmoraClientProvider m_clients;
};
