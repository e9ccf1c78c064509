#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// One row of the `pinned_chats` table. The times are stored as whole seconds since the epoch.
struct PinnedChat {
    // The uuid of the folder item that carries the pin.
    QString uuid;
    QString folderUuid;
    std::optional<qint64> orderIndex;
    qint64 chatId = 0;
    std::optional<QDateTime> pinnedAt;
    std::optional<QDateTime> updatedAt;
    qint64 organizationId = 0;

    bool operator==(const PinnedChat&) const = default;
};
