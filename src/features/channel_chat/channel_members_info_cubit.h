#pragma once

#include <QList>
#include <QObject>
#include <QSet>
#include <QVariantList>

#include <QCoroTask>

#include <QtQml/qqmlregistration.h>
#include <memory>

#include "domain/users/entities/dm_user_entity.h"
#include "domain/users/use_cases/users_use_cases.h"

// Loading until the members arrive; a failed load stays loading. No value equality.
struct ChannelMembersInfoState {
    Q_GADGET
    QML_VALUE_TYPE(channelMembersInfoState)
    Q_PROPERTY(bool isLoaded MEMBER isLoaded)
    Q_PROPERTY(int count READ count)
    Q_PROPERTY(QVariantList rows READ rows)

public:
    bool isLoaded = false;
    // In the order the server lists the users, each with its aggregated presence.
    QList<DmUserEntity> members;

    int count() const { return static_cast<int>(members.size()); }
    // The members as the panel's rows, their presence lines as of now.
    QVariantList rows() const;
};

// The member list of the information panel's channel view; one per panel or page.
class ChannelMembersInfoCubit : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("provided by the root view")
    Q_PROPERTY(ChannelMembersInfoState state READ state NOTIFY stateChanged)

public:
    ChannelMembersInfoCubit(std::shared_ptr<GetUsersUseCase> getUsers,
                            std::shared_ptr<GetAllPresencesUseCase> getAllPresences,
                            QObject* parent = nullptr);

    const ChannelMembersInfoState& state() const { return m_state; }

    // The users with these ids joined with every user's aggregated presence (by e-mail; none:
    // idle at time 0). A failure is swallowed and leaves the state loading. Never throws.
    QCoro::Task<> getUsers(QSet<qint64> memberIds);
    Q_INVOKABLE void load(const QVariantList& memberIds);

Q_SIGNALS:
    void stateChanged(const ChannelMembersInfoState& state);

private:
    void publish(ChannelMembersInfoState state);

    std::shared_ptr<GetUsersUseCase> m_getUsers;
    std::shared_ptr<GetAllPresencesUseCase> m_getAllPresences;
    ChannelMembersInfoState m_state;
    // Only the latest load publishes: an earlier answer arriving late must not replace it.
    int m_generation = 0;
};
