#pragma once

#include <QList>
#include <QString>

#include <QCoroTask>

#include "domain/all_chats/entities/pinned_chat_entity.h"

// The pinned chats of a folder. Every change is followed by a reload of the folder's pins,
// which also refreshes the local `pinned_chats` rows.
class PinnedChatsRepository {
public:
    virtual ~PinnedChatsRepository() = default;

    virtual QCoro::Task<QList<PinnedChatEntity>> getPinnedChats(QString folderUuid) = 0;
    // Adds the chat to the folder first when it is not there.
    virtual QCoro::Task<> pinChat(qint64 chatId, QString folderUuid) = 0;
    // Nothing happens for a chat that is not in the folder.
    virtual QCoro::Task<> unpinChat(qint64 chatId, QString folderUuid) = 0;
    virtual QCoro::Task<> updatePinnedChatOrder(QString folderItemUuid, QString folderUuid,
                                                qint64 orderIndex) = 0;
};
