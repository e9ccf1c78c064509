/*
 * Declares pin operations that go through the server and then refresh the local rows. Only the
 * plain read returns the pins.
 */
#pragma once

#include <memory>

#include "domain/all_chats/repositories/pinned_chats_repository.h"

class FolderItemsRemoteDataSource;
class PinnedChatsLocalDataSource;

class PinnedChatsRepositoryImpl : public PinnedChatsRepository {
public:
    PinnedChatsRepositoryImpl(std::shared_ptr<FolderItemsRemoteDataSource> remote,
                              std::shared_ptr<PinnedChatsLocalDataSource> local);

    QCoro::Task<QList<PinnedChatEntity>> getPinnedChats(QString folderUuid) override;
    QCoro::Task<> pinChat(qint64 chatId, QString folderUuid) override;
    QCoro::Task<> unpinChat(qint64 chatId, QString folderUuid) override;
    /* Takes the folder item's uuid, which a pin carries as folderItemUuid, whereas pinChat and
       unpinChat take the chat's id. */
    QCoro::Task<> updatePinnedChatOrder(QString folderItemUuid, QString folderUuid,
                                        qint64 orderIndex) override;

private:
    std::shared_ptr<FolderItemsRemoteDataSource> m_remote;
    std::shared_ptr<PinnedChatsLocalDataSource> m_local;
};
