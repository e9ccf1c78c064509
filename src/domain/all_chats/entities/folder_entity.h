#pragma once

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

#include "core/enums/folder_system_type.h"

// A chat folder of the selected organization. Two folders are the same folder when their uuids
// match, whatever else differs: the chat list replaces a folder by a newer copy of itself.
struct FolderEntity {
    QString uuid;
    // As the server sent them; nothing reads them.
    QString createdAt;
    QString updatedAt;
    QString title;
    // 0xAARRGGBB.
    quint32 backgroundColor = 0;
    QList<qint64> unreadMessages;
    FolderSystemType systemType = FolderSystemType::created;
    // Chat ids; the server's answer leaves it empty and the chat list fills it.
    QSet<qint64> folderItems;

    FolderEntity copyWith(std::optional<quint32> backgroundColor = std::nullopt,
                          std::optional<QSet<qint64>> folderItems = std::nullopt,
                          std::optional<QList<qint64>> unreadMessages = std::nullopt) const {
        FolderEntity copy = *this;
        if (backgroundColor) copy.backgroundColor = *backgroundColor;
        if (folderItems) copy.folderItems = std::move(*folderItems);
        if (unreadMessages) copy.unreadMessages = std::move(*unreadMessages);
        return copy;
    }

    bool operator==(const FolderEntity& other) const { return uuid == other.uuid; }
};
