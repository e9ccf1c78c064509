#pragma once

#include <QHash>
#include <QObject>
#include <QSet>

#include <QtQml/qqmlregistration.h>
#include <optional>

#include "domain/users/entities/user_entity.h"

// What the notification rules know, per organization: the signed-in user and the ids of the
// chats muted in the chat list, each as last seen while that organization was selected. No
// view reads it. No value equality: every publish notifies.
struct NotificationsState {
    Q_GADGET
    QML_VALUE_TYPE(notificationsState)

public:
    QHash<qint64, UserEntity> users;
    QHash<qint64, QSet<qint64>> mutedChatsIds;

    std::optional<UserEntity> user(qint64 organizationId) const {
        const auto found = users.constFind(organizationId);
        return found == users.cend() ? std::nullopt : std::optional<UserEntity>(*found);
    }
    bool isMutedChat(qint64 organizationId, qint64 chatId) const {
        return mutedChatsIds.value(organizationId).contains(chatId);
    }

    NotificationsState withUser(qint64 organizationId, UserEntity user) const {
        NotificationsState next = *this;
        next.users.insert(organizationId, std::move(user));
        return next;
    }
    NotificationsState withMutedChatsIds(qint64 organizationId, QSet<qint64> ids) const {
        NotificationsState next = *this;
        next.mutedChatsIds.insert(organizationId, std::move(ids));
        return next;
    }
};
