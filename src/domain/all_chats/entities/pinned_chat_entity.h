#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// A pinned chat of a folder: the folder item that carries the pin.
struct PinnedChatEntity {
    QString folderItemUuid;
    qint64 chatId = 0;
    std::optional<qint64> orderIndex;
    QDateTime pinnedAt;
    std::optional<QDateTime> updatedAt;

    bool operator==(const PinnedChatEntity&) const = default;
};
