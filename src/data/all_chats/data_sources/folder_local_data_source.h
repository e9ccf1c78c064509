#pragma once

#include <QList>
#include <QString>

#include <QCoroTask>

#include <memory>

#include "domain/all_chats/entities/folder_entity.h"

class FolderDao;

// The local copy of the folders, per organization.
class FolderLocalDataSource {
public:
    explicit FolderLocalDataSource(std::shared_ptr<FolderDao> dao);

    // Insert, or replace the row with the same uuid.
    QCoro::Task<> add(FolderEntity folder, qint64 organizationId);
    // The organization's rows become exactly these folders.
    QCoro::Task<> replaceAll(QList<FolderEntity> folders, qint64 organizationId);
    // Whatever the organization of the row; its cached memberships and pins go too.
    QCoro::Task<> deleteFolder(QString folderUuid);

private:
    std::shared_ptr<FolderDao> m_dao;
};
