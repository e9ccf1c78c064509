/*
 * Writes local copies of pinned chats and clears them by folder. Rows are first turned into
 * positional value lists, and the database lambdas work on those alone. insertOrUpdateAll leaves
 * pins that aren't among its rows untouched, so making a folder match a list exactly also takes a
 * deleteFolderPins beforehand.
 */
#include "data/all_chats/daos/pinned_chats_dao.h"

#include "data/database/app_database.h"
#include "data/database/sql.h"

namespace {
const QString kPinnedChatsTable = QStringLiteral("pinned_chats");

// Whole seconds since the epoch, the fraction dropped.
QVariant secondsValue(const std::optional<QDateTime>& time) {
    // A missing or invalid time is bound as NULL; a 0 would read as the start of 1970.
    if (!time || !time->isValid()) return QVariant();
    // Integer division cuts toward zero: 1999 ms gives 1, and -1500 ms, before the epoch, gives
    // -1.
    return QVariant::fromValue(time->toMSecsSinceEpoch() / 1000);
}

// The order must match the column list in insertOrUpdateAll. Values are bound by position, so two
// swapped integers would be stored without an error.
QVariantList values(const PinnedChat& row) {
    return {row.uuid,
            row.folderUuid,
            sqlValue(row.orderIndex),
            row.chatId,
            secondsValue(row.pinnedAt),
            secondsValue(row.updatedAt),
            row.organizationId};
}
}  // namespace

PinnedChatsDao::PinnedChatsDao(std::shared_ptr<AppDatabase> database)
    : m_database(std::move(database)) {}

QCoro::Task<> PinnedChatsDao::deleteFolderPins(QString folderUuid, qint64 organizationId) {
    return m_database->run(
        [folderUuid, organizationId](QSqlDatabase& db) {
            // Both conditions must hold, so pins of the same folder uuid under another
            // organization stay.
            execSql(db,
                    QStringLiteral(
                        "DELETE FROM pinned_chats WHERE folder_uuid = ? AND organization_id = ?;"),
                    {folderUuid, organizationId});
        },
        {kPinnedChatsTable});
}

QCoro::Task<> PinnedChatsDao::insertOrUpdateAll(QList<PinnedChat> rows) {
    QList<QVariantList> batch;
    batch.reserve(rows.size());
    for (const PinnedChat& row : rows) batch.append(values(row));
    return m_database->transaction(
        [batch](QSqlDatabase& db) {
            // When a uuid occurs twice in the batch, the later row wins, since its insert becomes
            // an update of the earlier one.
            for (const QVariantList& row : batch) {
                execSql(db,
                        QStringLiteral(
                            "INSERT INTO pinned_chats (uuid, folder_uuid, order_index, chat_id, "
                            "pinned_at, updated_at, organization_id) VALUES (?, ?, ?, ?, ?, ?, ?) "
                            "ON CONFLICT (uuid) DO UPDATE SET folder_uuid = excluded.folder_uuid, "
                            "order_index = excluded.order_index, chat_id = excluded.chat_id, "
                            "pinned_at = excluded.pinned_at, updated_at = excluded.updated_at, "
                            "organization_id = excluded.organization_id;"),
                        row);
            }
        },
        {kPinnedChatsTable});
}
