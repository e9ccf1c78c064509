/*
 * Changes a folder's pins on the server and then reads the folder again, so the local rows follow
 * the server's state instead of a local guess. Reading, pinning, unpinning and reordering share
 * one reload, which fetches the folder's items, picks out the pins and rewrites the local rows;
 * unpinning skips it when the chat has no item. The requests of an operation run one after
 * another, and a failure in one skips the steps behind it.
 */
#include "data/all_chats/repositories/pinned_chats_repository_impl.h"

#include <optional>

#include "data/all_chats/current_organization.h"
#include "data/all_chats/data_sources/folder_items_remote_data_source.h"
#include "data/all_chats/data_sources/pinned_chats_local_data_source.h"
#include "data/all_chats/folder_conversions.h"

// The operations keep their data sources in their frames and read the organization before the
// first request, so a switch while a request runs does not retag the rows.

namespace {
using Remote = std::shared_ptr<FolderItemsRemoteDataSource>;
using Local = std::shared_ptr<PinnedChatsLocalDataSource>;

// Keeps the order of the items. If the first and third of three items have a pinning time and the
// second has none, the result is the first and the third.
QList<PinnedChatEntity> pinsOf(const QList<FolderItemEntity>& items) {
    QList<PinnedChatEntity> pins;
    for (const FolderItemEntity& item : items) {
        if (const std::optional<PinnedChatEntity> pin = toPinnedChatEntity(item)) pins.append(*pin);
    }
    return pins;
}

// The folder's pins from the server, mirrored into the local rows.
QCoro::Task<QList<PinnedChatEntity>> reload(Remote remote, Local local, QString folderUuid,
                                            qint64 organizationId) {
    // The parameters are taken by value and live in this coroutine's frame, so they stay valid
    // across both awaits whatever happens to the caller.
    const QList<FolderItemEntity> items = co_await remote->getFolderItems(folderUuid);
    const QList<PinnedChatEntity> pins = pinsOf(items);
    co_await local->syncFolderPins(folderUuid, organizationId, pins);
    co_return pins;
}
}  // namespace

PinnedChatsRepositoryImpl::PinnedChatsRepositoryImpl(
    std::shared_ptr<FolderItemsRemoteDataSource> remote,
    std::shared_ptr<PinnedChatsLocalDataSource> local)
    : m_remote(std::move(remote)), m_local(std::move(local)) {}

QCoro::Task<QList<PinnedChatEntity>> PinnedChatsRepositoryImpl::getPinnedChats(QString folderUuid) {
    // No frame is needed here: reload owns copies of the sources and the uuid, and the
    // organization is read before its body starts.
    return reload(m_remote, m_local, std::move(folderUuid), currentOrganizationId());
}

QCoro::Task<> PinnedChatsRepositoryImpl::pinChat(qint64 chatId, QString folderUuid) {
    const Remote remote = m_remote;
    const Local local = m_local;
    const qint64 organizationId = currentOrganizationId();
    // Pinning addresses a folder item, not a chat, so the item's uuid has to be obtained first.
    const FolderItemEntity item = co_await remote->ensureFolderItem(folderUuid, chatId);
    co_await remote->pinFolderItem(item.uuid, folderUuid);
    co_await reload(remote, local, folderUuid, organizationId);
}

QCoro::Task<> PinnedChatsRepositoryImpl::unpinChat(qint64 chatId, QString folderUuid) {
    const Remote remote = m_remote;
    const Local local = m_local;
    const qint64 organizationId = currentOrganizationId();
    const std::optional<FolderItemEntity> item =
        co_await remote->findFolderItem(folderUuid, chatId);
    // A chat without an item in this folder has nothing to unpin, so neither a request nor a
    // reload follows.
    if (!item) co_return;
    co_await remote->unpinFolderItem(item->uuid, folderUuid);
    co_await reload(remote, local, folderUuid, organizationId);
}

QCoro::Task<> PinnedChatsRepositoryImpl::updatePinnedChatOrder(QString folderItemUuid,
                                                               QString folderUuid,
                                                               qint64 orderIndex) {
    const Remote remote = m_remote;
    const Local local = m_local;
    const qint64 organizationId = currentOrganizationId();
    co_await remote->updateFolderItem(folderItemUuid, folderUuid, orderIndex);
    // The reload brings in the order the server settled on, for the folder's other pins as well.
    co_await reload(remote, local, folderUuid, organizationId);
}
