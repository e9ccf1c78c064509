#pragma once

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

#include "domain/users/entities/dm_user_entity.h"
#include "domain/users/use_cases/users_use_cases.h"
#include "features/chat_list/open_chat_mixin.h"

// The profile card of a mentioned user: the user fetched once by id, shown as the placeholder
// user while the fetch runs, and "Open chat", which opens the direct conversation with them.
class UserPopupProfileState : public QObject, public OpenChatMixin {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the root view for each card")
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(QString fullName READ fullName NOTIFY changed)
    Q_PROPERTY(QString email READ email NOTIFY changed)
    Q_PROPERTY(QString avatarUrl READ avatarUrl NOTIFY changed)
    // Only a fetched user can be written to.
    Q_PROPERTY(bool canOpenChat READ canOpenChat NOTIFY changed)

public:
    struct Dependencies {
        MessengerCubit* messenger = nullptr;
        Router* router = nullptr;
        std::shared_ptr<GetUserByIdUseCase> getUserById;
        // Switches the navigation shell to a branch (1: the messenger).
        std::function<void(int)> goToBranch;
    };

    explicit UserPopupProfileState(Dependencies dependencies, QObject* parent = nullptr);

    bool loading() const { return m_loading; }
    bool failed() const { return m_failed; }
    QString fullName() const { return m_user.fullName; }
    QString email() const { return m_user.email; }
    // The placeholder user's picture is never fetched.
    QString avatarUrl() const {
        return canOpenChat() ? m_user.avatarUrl.value_or(QString()) : QString();
    }
    bool canOpenChat() const { return !m_loading && !m_failed; }

    // The card is made for this user: the one fetch starts (later calls do nothing).
    Q_INVOKABLE void start(double userId);
    QCoro::Task<> getUserById(qint64 userId);

    // The direct conversation with the shown user. Up to the lTablet class it is pushed as a
    // page with the chat of exactly these two members (-1: none yet); wider, the shell goes to
    // the messenger, whose pane opens the conversation. The own id is one of the members either
    // way (alone for a mention of oneself). Nothing before the user has arrived.
    Q_INVOKABLE void openDirectChat(double windowWidth);

    // Up to this width the card opens its conversation as a page (classes lTablet and below).
    static bool opensAsPage(double windowWidth);

Q_SIGNALS:
    void changed();

private:
    qint64 ownUserId() const;

    std::shared_ptr<GetUserByIdUseCase> m_getUserById;
    std::function<void(int)> m_goToBranch;
    qint64 m_userId = -1;
    DmUserEntity m_user = UserEntity::fake().toDmUser();
    bool m_started = false;
    bool m_loading = true;
    bool m_failed = false;
};
