#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

#include "core/utils/json_reader.h"

// Membership of one chat in one folder, with its pin. A time that is null, "" or no ISO-8601
// date-time reads as none, so such an item is not pinned.
struct FolderItemDto {
    QString uuid;
    QString folderUuid;
    qint64 chatId = 0;
    std::optional<qint64> orderIndex;
    std::optional<QDateTime> pinnedAt;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;

    static FolderItemDto fromJson(const JsonValue& value);

    bool operator==(const FolderItemDto&) const = default;
};

// Body of a folder item creation; `order_index` is always sent, null when there is none.
struct CreateFolderItemRequest {
    qint64 chatId = 0;
    std::optional<qint64> orderIndex;

    QJsonObject toJson() const;

    bool operator==(const CreateFolderItemRequest&) const = default;
};

// Body of a folder item update: its new place among the folder's pins.
struct UpdateFolderItemRequest {
    qint64 orderIndex = 0;

    QJsonObject toJson() const;

    bool operator==(const UpdateFolderItemRequest&) const = default;
};
