/*
 * Turns folder entities into table rows stamped with the caller's organization id and hands them
 * to the DAO. The single-folder calls return the DAO's own task, while the full replacement is a
 * coroutine that awaits a delete and then one insert per folder.
 */
#include "data/all_chats/data_sources/folder_local_data_source.h"

#include "data/all_chats/daos/folder_dao.h"

namespace {
// The entity's creation and update times have no field in the row, so they are not kept locally.
Folder toRow(const FolderEntity& folder, qint64 organizationId) {
    Folder row;
    row.uuid = folder.uuid;
    row.title = folder.title;
    row.backgroundColorValue = folder.backgroundColor;
    row.unreadMessages = OrderedIdSet::fromRange(folder.unreadMessages);
    row.systemType = folder.systemType;
    row.organizationId = organizationId;
    return row;
}
}  // namespace

FolderLocalDataSource::FolderLocalDataSource(std::shared_ptr<FolderDao> dao)
    : m_dao(std::move(dao)) {}

QCoro::Task<> FolderLocalDataSource::add(FolderEntity folder, qint64 organizationId) {
    return m_dao->insertFolder(toRow(folder, organizationId));
}

QCoro::Task<> FolderLocalDataSource::replaceAll(QList<FolderEntity> folders,
                                                qint64 organizationId) {
    // The frame's own copy keeps the DAO alive across the awaits below, even if this object goes
    // away meanwhile.
    const auto dao = m_dao;
    co_await dao->deleteByOrganization(organizationId);
    for (const FolderEntity& folder : folders)
        co_await dao->insertFolder(toRow(folder, organizationId));
}

QCoro::Task<> FolderLocalDataSource::deleteFolder(QString folderUuid) {
    return m_dao->deleteByUuid(std::move(folderUuid));
}
