#pragma once

#include <QObject>

#include <QCoroTask>

#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <memory>
#include <optional>

#include "core/utils/joined_run.h"
#include "domain/users/entities/user_entity.h"
#include "domain/users/repositories/users_request_entities.h"
#include "domain/users/use_cases/presence_targets.h"
#include "domain/users/use_cases/users_use_cases.h"
#include "features/profile/profile_state.h"
#include "services/notifications/own_profile_access.h"

class CancelToken;
class Sleeper;

// The app-wide holder of the signed-in user of the selected organization: loads it with its
// status, changes the status, and reports the user's presence to every signed-in organization.
class ProfileCubit : public OwnProfileAccess {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("provided by the root view")
    Q_PROPERTY(ProfileState state READ state NOTIFY stateChanged)

public:
    // While the user is active the server must hear from the client about once a minute, or the
    // user shows as offline.
    static constexpr std::chrono::seconds kPresenceInterval{60};

    ProfileCubit(std::shared_ptr<GetOwnUserUseCase> getOwnUser,
                 std::shared_ptr<UpdatePresenceUseCase> updatePresence,
                 std::shared_ptr<GetUserStatusUseCase> getUserStatus,
                 std::shared_ptr<UpdateMyStatusUseCase> updateMyStatus,
                 std::shared_ptr<PresenceTargets> otherOrganizations = nullptr,
                 std::shared_ptr<Sleeper> clock = nullptr);
    ~ProfileCubit() override;

    const ProfileState& state() const { return m_state; }
    std::optional<OwnUser> ownUser() const override;

    // Loads the own user of the selected organization, then its status. Never fails: a failure
    // is logged and leaves what was published before it, except that a user of another
    // organization is cleared rather than shown under this one. A call while the load of the
    // same organization runs joins it.
    QCoro::Task<> getOwnUser();
    // For an organization that is not signed in: no user is shown under it, and none is asked
    // for.
    void forgetOwnUser();
    // Reports the status to the selected organization (through the main client) and to every
    // other signed-in one, each skipped when that organization last recorded the same status.
    // While the last report is "active", every kPresenceInterval the report goes out again to
    // each of them. Never fails.
    QCoro::Task<> updatePresence(UpdatePresenceRequestEntity request);
    // Shows the new status at once; when the server refuses it the previous status comes back
    // and the failure is passed on. Does nothing while no user is loaded.
    QCoro::Task<> updateStatus(UpdateMyStatusRequestEntity request);
    // Stops the periodic reports.
    void close();

    // For the status editor: updateStatus with the three values ("" clears a part); a refusal
    // comes back as statusChangeFailed with the text to show.
    Q_INVOKABLE void saveStatus(const QString& statusText, const QString& emojiName,
                                const QString& emojiCode);
    // The own user's profile address: the current server address, "/#user/" and the user id.
    Q_INVOKABLE QString profileLink() const;
    // Puts profileLink() on the clipboard.
    Q_INVOKABLE void copyProfileLink() const;

Q_SIGNALS:
    void stateChanged(const ProfileState& state);
    // The server's message, else the error's own, else "" (the view shows its generic text).
    void statusChangeFailed(const QString& message);

private:
    struct Target {
        qint64 organizationId = 0;
        std::shared_ptr<UpdatePresenceUseCase> updatePresence;
    };

    void publish(ProfileState state);
    QCoro::Task<> loadOwnUser();
    QList<Target> presenceTargets() const;
    QCoro::Task<> reportTo(Target target, UpdatePresenceRequestEntity request, bool periodic);
    QCoro::Task<> reportToAll(UpdatePresenceRequestEntity request, bool periodic);
    void startPeriodicReports();
    void stopPeriodicReports();
    QCoro::Task<> runPeriodicReports(std::shared_ptr<CancelToken> stop);

    std::shared_ptr<GetOwnUserUseCase> m_getOwnUser;
    std::shared_ptr<UpdatePresenceUseCase> m_updatePresence;
    std::shared_ptr<GetUserStatusUseCase> m_getUserStatus;
    std::shared_ptr<UpdateMyStatusUseCase> m_updateMyStatus;
    std::shared_ptr<PresenceTargets> m_otherOrganizations;
    std::shared_ptr<Sleeper> m_clock;
    std::shared_ptr<CancelToken> m_periodicStop;
    ProfileState m_state;
    JoinedRun<std::optional<qint64>> m_ownUserRun;
};
