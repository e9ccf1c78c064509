#include "data/all_chats/repositories/folder_membership_repository_impl.h"

#include <QLoggingCategory>

#include <exception>

#include "data/all_chats/current_organization.h"
#include "data/all_chats/data_sources/folder_items_remote_data_source.h"
#include "data/all_chats/data_sources/folder_membership_local_data_source.h"
#include "data/all_chats/data_sources/folders_remote_data_source.h"

// The operations keep their data sources in their frames and read the organization before the
// first request, so a switch while a request runs does not retag the rows.

namespace {
Q_LOGGING_CATEGORY(lcFolders, "corvalund.folders", QtWarningMsg)

// The folders a chat can be put in, in the server's order: every one but "all".
QList<QString> createdFolderUuids(const QList<FolderDto>& folders) {
    QList<QString> uuids;
    for (const FolderDto& folder : folders) {
        if (folder.systemType != FolderSystemType::all) uuids.append(folder.uuid);
    }
    return uuids;
}

QList<FolderItemEntity> itemsOfChat(const QList<FolderItemEntity>& items, qint64 chatId) {
    QList<FolderItemEntity> found;
    for (const FolderItemEntity& item : items) {
        if (item.chatId == chatId) found.append(item);
    }
    return found;
}
}  // namespace

FolderMembershipRepositoryImpl::FolderMembershipRepositoryImpl(
    std::shared_ptr<FoldersRemoteDataSource> folders,
    std::shared_ptr<FolderItemsRemoteDataSource> items,
    std::shared_ptr<FolderMembershipLocalDataSource> local)
    : m_folders(std::move(folders)), m_items(std::move(items)), m_local(std::move(local)) {}

QCoro::Task<> FolderMembershipRepositoryImpl::setFoldersForChat(qint64 chatId,
                                                                QList<QString> folderUuids) {
    const auto folders = m_folders;
    const auto items = m_items;
    const auto local = m_local;
    const qint64 organizationId = currentOrganizationId();

    const QList<FolderDto> answer = co_await folders->getAll();
    QList<QString> holding;
    bool changed = false;
    std::exception_ptr failure;
    try {
        for (const QString& folderUuid : createdFolderUuids(answer)) {
            const QList<FolderItemEntity> all = co_await items->getFolderItems(folderUuid);
            const QList<FolderItemEntity> ofChat = itemsOfChat(all, chatId);
            const bool wanted = folderUuids.contains(folderUuid);
            if (wanted && ofChat.isEmpty()) {
                co_await items->createFolderItem(chatId, folderUuid);
                changed = true;
            } else if (!wanted && !ofChat.isEmpty()) {
                co_await items->deleteFolderItem(ofChat.first().uuid, folderUuid);
                changed = true;
            }
            // Only the first item goes: a chat listed twice stays in the folder.
            if (wanted || ofChat.size() > 1) holding.append(folderUuid);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // Part of the change reached the server: the cache no longer says where the chat is,
        // so it goes and the next read asks the server.
        if (changed) {
            try {
                co_await local->setChatFolders(chatId, QList<QString>(), organizationId);
            } catch (const std::exception& error) {
                // The request's failure is the one the caller hears about.
                qCWarning(lcFolders)
                    << "cannot drop the cached folders of chat" << chatId << error.what();
            }
        }
        std::rethrow_exception(failure);
    }
    co_await local->setChatFolders(chatId, holding, organizationId);
}

QCoro::Task<QList<QString>> FolderMembershipRepositoryImpl::getFolderIdsForChat(qint64 chatId) {
    const auto folders = m_folders;
    const auto items = m_items;
    const auto local = m_local;
    const qint64 organizationId = currentOrganizationId();

    const QList<QString> cached = co_await local->getFolderUuidsForChat(chatId, organizationId);
    if (!cached.isEmpty()) co_return cached;

    // A chat in no folder leaves no rows, so it is looked up again next time.
    const QList<FolderDto> answer = co_await folders->getAll();
    QList<QString> holding;
    for (const QString& folderUuid : createdFolderUuids(answer)) {
        const QList<FolderItemEntity> all = co_await items->getFolderItems(folderUuid);
        if (!itemsOfChat(all, chatId).isEmpty()) holding.append(folderUuid);
    }
    co_await local->setChatFolders(chatId, holding, organizationId);
    co_return holding;
}

QCoro::Task<QList<FolderItemEntity>> FolderMembershipRepositoryImpl::getAllFoldersItems() {
    const auto items = m_items;
    co_return co_await items->getAllFoldersItems();
}
