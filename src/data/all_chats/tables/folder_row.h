/*
 * A plain value with memberwise equality, filled from a folder entity when the local copy is
 * written.
 */
#pragma once

#include <QString>

#include <optional>

#include "core/enums/folder_system_type.h"
#include "core/utils/ordered_id_set.h"

// One row of the `folders` table.
struct Folder {
    QString uuid;
    QString title;
    // 0xAARRGGBB.
    std::optional<qint64> backgroundColorValue;
    OrderedIdSet unreadMessages;
    FolderSystemType systemType = FolderSystemType::created;
    // Zero until toRow sets it.
    qint64 organizationId = 0;

    bool operator==(const Folder&) const = default;
};
