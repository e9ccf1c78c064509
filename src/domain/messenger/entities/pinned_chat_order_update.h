#pragma once

#include <QString>

// One step of reordering a folder's pins: the pinned item and its place (from 0) in the new
// order.
struct PinnedChatOrderUpdate {
    QString folderItemUuid;
    qint64 orderIndex = 0;

    bool operator==(const PinnedChatOrderUpdate&) const = default;
};
