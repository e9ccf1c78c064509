#pragma once

#include <QList>
#include <QString>

#include <QCoroTask>

#include <memory>

#include "domain/all_chats/entities/pinned_chat_entity.h"

class PinnedChatsDao;

// The local copy of each folder's pins, per organization.
class PinnedChatsLocalDataSource {
public:
    explicit PinnedChatsLocalDataSource(std::shared_ptr<PinnedChatsDao> dao);

    // The folder's rows of the organization become exactly these pins: a delete, then one
    // batch.
    QCoro::Task<> syncFolderPins(QString folderUuid, qint64 organizationId,
                                 QList<PinnedChatEntity> pins);

private:
    std::shared_ptr<PinnedChatsDao> m_dao;
};
