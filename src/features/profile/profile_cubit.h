#pragma once

#include <QObject>

#include <memory>
#include <optional>

#include <QCoroTask>

#include "core/utils/async_guard.h"
#include "domain/users/entities/user_entity.h"
#include "domain/users/use_cases/users_use_cases.h"
#include "services/notifications/own_profile_access.h"

struct ProfileState {
    Q_GADGET
    Q_PROPERTY(bool hasUser READ hasUser)

public:
    // The signed-in user of the selected organization, once loaded.
    std::optional<UserEntity> user;

    bool hasUser() const { return user.has_value(); }
};

// Provisional stand-in for the profile state holder: its state and what it is built from. The
// profile feature brings loading the own user (until then there is none) and reporting
// presence.
class ProfileCubit : public OwnProfileAccess {
    Q_OBJECT
    Q_PROPERTY(ProfileState state READ state NOTIFY stateChanged)

public:
    ProfileCubit(std::shared_ptr<GetOwnUserUseCase> getOwnUser,
                 std::shared_ptr<UpdatePresenceUseCase> updatePresence,
                 std::shared_ptr<GetUserStatusUseCase> getUserStatus,
                 std::shared_ptr<UpdateMyStatusUseCase> updateMyStatus)
        : m_getOwnUser(std::move(getOwnUser))
        , m_updatePresence(std::move(updatePresence))
        , m_getUserStatus(std::move(getUserStatus))
        , m_updateMyStatus(std::move(updateMyStatus)) {}

    const ProfileState& state() const { return m_state; }
    std::optional<OwnUser> ownUser() const override { return std::nullopt; }

    // Provisional until the profile feature: loads nothing.
    QCoro::Task<> getOwnUser() { co_return; }
    // Provisional until the profile feature (which keeps the last status and update id): sends
    // the report; a failure is dropped.
    QCoro::Task<> updatePresence(UpdatePresenceRequestEntity request) {
        const std::shared_ptr<UpdatePresenceUseCase> useCase = m_updatePresence;
        try {
            auto report = useCase->call(std::move(request));
            co_await report;
        } catch (...) {
            inspectError(std::current_exception(), "profile: presence");
        }
    }

Q_SIGNALS:
    void stateChanged(const ProfileState& state);

private:
    std::shared_ptr<GetOwnUserUseCase> m_getOwnUser;
    std::shared_ptr<UpdatePresenceUseCase> m_updatePresence;
    std::shared_ptr<GetUserStatusUseCase> m_getUserStatus;
    std::shared_ptr<UpdateMyStatusUseCase> m_updateMyStatus;
    ProfileState m_state;
};
