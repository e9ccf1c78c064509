#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include "core/enums/folder_system_type.h"
#include "core/utils/json_reader.h"

// A chat folder as the vendor API answers it. The two times stay texts: nothing reads them.
struct FolderDto {
    QString uuid;
    QString createdAt;
    QString updatedAt;
    QString title;
    // The colour as 32-bit ARGB.
    qint64 backgroundColorValue = 0;
    QList<qint64> unreadMessages;
    FolderSystemType systemType = FolderSystemType::created;

    static FolderDto fromJson(const JsonValue& value);

    bool operator==(const FolderDto&) const = default;
};

// Body of a folder creation; a new folder never has unread messages of its own.
struct CreateFolderDto {
    QString title;
    qint64 backgroundColorValue = 0;
    FolderSystemType systemType = FolderSystemType::created;

    QJsonObject toJson() const;

    bool operator==(const CreateFolderDto&) const = default;
};

// Body of a folder update.
struct UpdateFolderDto {
    QString title;
    qint64 backgroundColorValue = 0;

    QJsonObject toJson() const;

    bool operator==(const UpdateFolderDto&) const = default;
};
