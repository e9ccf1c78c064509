/*
 * Plain values that carry the folder create, update and delete requests. Equality compares every
 * field, unlike FolderEntity, which compares the uuid alone.
 */
#pragma once

#include <QString>

#include "core/enums/folder_system_type.h"

// Requests of the folder operations. Colours are 0xAARRGGBB.

struct CreateFolderEntity {
    QString title;
    quint32 backgroundColor = 0;
    FolderSystemType systemType = FolderSystemType::created;

    bool operator==(const CreateFolderEntity&) const = default;
};

// No field can be marked as unchanged, so a caller that alters one value fills in the current one
// for the other.
struct UpdateFolderEntity {
    QString uuid;
    QString title;
    quint32 backgroundColor = 0;

    bool operator==(const UpdateFolderEntity&) const = default;
};

struct DeleteFolderEntity {
    QString uuid;

    bool operator==(const DeleteFolderEntity&) const = default;
};
