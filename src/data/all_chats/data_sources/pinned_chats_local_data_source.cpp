/*
 * Rebuilds one folder's pins in the local table from a complete list. The rows are prepared before
 * the first await, so only the two database steps follow it.
 */
#include "data/all_chats/data_sources/pinned_chats_local_data_source.h"

#include "data/all_chats/daos/pinned_chats_dao.h"

namespace {
QList<PinnedChat> toRows(const QString& folderUuid, qint64 organizationId,
                         const QList<PinnedChatEntity>& pins) {
    QList<PinnedChat> rows;
    rows.reserve(pins.size());
    for (const PinnedChatEntity& pin : pins) {
        // Filled by position, so the values must follow the order of PinnedChat's fields, from the
        // folder item's uuid to the organization.
        rows.append({pin.folderItemUuid, folderUuid, pin.orderIndex, pin.chatId, pin.pinnedAt,
                     pin.updatedAt, organizationId});
    }
    return rows;
}
}  // namespace

PinnedChatsLocalDataSource::PinnedChatsLocalDataSource(std::shared_ptr<PinnedChatsDao> dao)
    : m_dao(std::move(dao)) {}

QCoro::Task<> PinnedChatsLocalDataSource::syncFolderPins(QString folderUuid, qint64 organizationId,
                                                         QList<PinnedChatEntity> pins) {
    const auto dao = m_dao;
    const QList<PinnedChat> rows = toRows(folderUuid, organizationId, pins);
    co_await dao->deleteFolderPins(folderUuid, organizationId);
    // With no pins the delete alone completes the sync.
    if (!rows.isEmpty()) co_await dao->insertOrUpdateAll(rows);
}
