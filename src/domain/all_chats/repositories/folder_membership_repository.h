#pragma once

#include <QList>
#include <QString>

#include <QCoroTask>

#include "domain/all_chats/entities/folder_item_entity.h"

// Which folders hold a chat. The server decides; the local `folder_items` rows cache the answer
// per chat of the selected organization.
class FolderMembershipRepository {
public:
    virtual ~FolderMembershipRepository() = default;

    // Puts the chat into exactly the wanted folders ("all" and unknown uuids are ignored).
    virtual QCoro::Task<> setFoldersForChat(qint64 chatId, QList<QString> folderUuids) = 0;
    // The uuids of the folders holding the chat: cached, else found by asking every folder.
    virtual QCoro::Task<QList<QString>> getFolderIdsForChat(qint64 chatId) = 0;
    virtual QCoro::Task<QList<FolderItemEntity>> getAllFoldersItems() = 0;
};
