#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// Membership of one chat in one folder; an item with a pinning time is a pin of that folder.
struct FolderItemEntity {
    QString uuid;
    QString folderUuid;
    qint64 chatId = 0;
    std::optional<qint64> orderIndex;
    std::optional<QDateTime> pinnedAt;
    std::optional<QDateTime> updatedAt;

    bool operator==(const FolderItemEntity&) const = default;
};
