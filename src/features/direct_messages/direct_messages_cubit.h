#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <QtQml/qqmlregistration.h>
#include <memory>

#include "domain/messages/use_cases/messages_use_cases.h"
#include "domain/users/entities/dm_user_entity.h"
#include "domain/users/use_cases/users_use_cases.h"

class RealTimeService;

// The user directory of a creation dialog. No value equality: every publish notifies.
struct DirectMessagesState {
    Q_GADGET
    Q_PROPERTY(bool isUsersPending MEMBER isUsersPending)

public:
    bool isUsersPending = false;
    // Every user of the organization, in directory order.
    QList<DmUserEntity> users;
    // Those of `users` that match the current search, in the same order.
    QList<DmUserEntity> filteredUsers;
};

// The directory order: more unread direct messages first, then active before idle before
// offline, then full name by UTF-16 code units.
bool isBeforeInDirectory(const DmUserEntity& a, const DmUserEntity& b);

// Loads the organization's users once for one dialog, with their unread direct messages and
// presence, sorted; filters them by the dialog's search text. It follows no live events.
class DirectMessagesCubit : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("provided by the root view")
    Q_PROPERTY(DirectMessagesState state READ state NOTIFY stateChanged)

public:
    // The newest direct messages looked at for unread counts.
    static constexpr qint64 unreadWindow = 1500;

    DirectMessagesCubit(std::shared_ptr<RealTimeService> realTimeService,
                        std::shared_ptr<GetAllPresencesUseCase> getAllPresences,
                        std::shared_ptr<GetUsersUseCase> getUsers,
                        std::shared_ptr<GetMessagesUseCase> getMessages, QObject* parent = nullptr);
    ~DirectMessagesCubit() override;

    const DirectMessagesState& state() const { return m_state; }

    // Ends when the load has ended or failed; a failure of the users request leaves
    // isUsersPending true. Never throws.
    QCoro::Task<> getUsers();
    // Started from a view without waiting.
    Q_INVOKABLE void load();
    // Lower-cased text (not trimmed) in the full name, else in the e-mail; "" keeps everyone.
    Q_INVOKABLE void searchUsers(const QString& text);
    // Ends the holder: a running load publishes nothing more.
    Q_INVOKABLE void close();

Q_SIGNALS:
    void stateChanged(const DirectMessagesState& state);

private:
    void publish(DirectMessagesState state);
    QCoro::Task<> getInitialMessages();
    QCoro::Task<> getAllPresences();

    std::shared_ptr<GetAllPresencesUseCase> m_getAllPresences;
    std::shared_ptr<GetUsersUseCase> m_getUsers;
    std::shared_ptr<GetMessagesUseCase> m_getMessages;
    DirectMessagesState m_state;
    bool m_closed = false;
};
