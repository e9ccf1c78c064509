#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <optional>

#include <QtQml/qqmlregistration.h>

#include "domain/chats/entities/chat_entity.h"
#include "domain/drafts/entities/draft_entity.h"
#include "features/chat_list/open_chat_mixin.h"
#include "features/drafts/drafts_list_model.h"

class DraftsCubit;
class ProfileCubit;

// The drafts screen: the user's drafts as cards, and the conversation a draft belongs to
// opened from its card. Editing and deleting go to the drafts state holder itself.
class DraftsScreen : public QObject, public OpenChatMixin {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("provided by the root view")
    Q_PROPERTY(DraftsListModel* drafts READ drafts CONSTANT)

public:
    DraftsScreen(DraftsCubit* drafts, MessengerCubit* messenger, ProfileCubit* profile,
                 Router* router, QObject* parent = nullptr);

    DraftsListModel* drafts() const { return m_model; }

    // Opens the chat of the draft the way the chat list does, with its first unread message;
    // nothing when the chat list holds no such chat.
    Q_INVOKABLE void open(double draftId, qreal windowWidth);

    // The first chat of `chats` the draft belongs to: for a direct draft the chat whose members
    // are its recipients with the own user, for a channel draft the chat of its channel.
    static std::optional<ChatEntity> chatOf(const DraftEntity& draft,
                                            const QList<ChatEntity>& chats, qint64 ownUserId);

private:
    qint64 ownUserId() const;

    QPointer<DraftsCubit> m_drafts;
    QPointer<ProfileCubit> m_profile;
    DraftsListModel* m_model;
};
