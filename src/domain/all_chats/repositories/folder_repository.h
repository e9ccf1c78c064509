#pragma once

#include <QList>

#include <QCoroTask>

#include "domain/all_chats/entities/folder_entity.h"
#include "domain/all_chats/entities/folder_request_entities.h"

// The folders of the vendor API, mirrored into the local `folders` table. The server is the
// source of truth: every read asks it. Failures (HttpError, JsonFormatError, DatabaseError)
// reach the caller.
class FolderRepository {
public:
    virtual ~FolderRepository() = default;

    virtual QCoro::Task<FolderEntity> addFolder(CreateFolderEntity request) = 0;
    // The server's folders in its order; the local rows of `organizationId` become exactly these.
    virtual QCoro::Task<QList<FolderEntity>> getFolders(qint64 organizationId) = 0;
    virtual QCoro::Task<FolderEntity> updateFolder(UpdateFolderEntity request) = 0;
    virtual QCoro::Task<> deleteFolder(DeleteFolderEntity request) = 0;
};
