/*
 * Passes a chat's folder uuids to and from the DAO unchanged. Both calls hand back the DAO's task
 * without a coroutine frame of their own, so a failure in it reaches whoever awaits the result.
 */
#include "data/all_chats/data_sources/folder_membership_local_data_source.h"

#include "data/all_chats/daos/folder_item_dao.h"

FolderMembershipLocalDataSource::FolderMembershipLocalDataSource(std::shared_ptr<FolderItemDao> dao)
    : m_dao(std::move(dao)) {}

QCoro::Task<> FolderMembershipLocalDataSource::setChatFolders(qint64 chatId,
                                                              QList<QString> folderUuids,
                                                              qint64 organizationId) {
    return m_dao->setChatFolders(chatId, std::move(folderUuids), organizationId);
}

QCoro::Task<QList<QString>> FolderMembershipLocalDataSource::getFolderUuidsForChat(
    qint64 chatId, qint64 organizationId) {
    return m_dao->getFolderUuidsForChat(chatId, organizationId);
}
