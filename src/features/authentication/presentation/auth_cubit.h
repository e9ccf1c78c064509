#pragma once

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <memory>

#include "domain/organizations/organizations_use_cases.h"
#include "domain/users/use_cases/users_use_cases.h"
#include "features/authentication/domain/use_cases/auth_use_cases.h"
#include "features/authentication/domain/use_cases/token_use_cases.h"

class MultiPollingService;
class PreferencesStore;

struct AuthState {
    Q_GADGET
    Q_PROPERTY(bool isPending MEMBER isPending)
    Q_PROPERTY(bool isAuthorized MEMBER isAuthorized)
    Q_PROPERTY(QString error MEMBER error)

public:
    // The stored credentials of the selected organization are being examined.
    bool isPending = false;
    // Signed in to the selected organization.
    bool isAuthorized = false;
    // Why the last check failed; empty when it did not.
    QString error;
};

// Provisional stand-in for the sign-in state holder: its state, what it is built from, and the
// check of the stored credentials that the root view starts. The sign-in feature brings
// signing in and out.
class AuthCubit : public QObject {
    Q_OBJECT
    Q_PROPERTY(AuthState state READ state NOTIFY stateChanged)

public:
    struct Dependencies {
        std::shared_ptr<PreferencesStore> preferences;
        std::shared_ptr<FetchApiKeyUseCase> fetchApiKey;
        std::shared_ptr<SaveTokenUseCase> saveToken;
        std::shared_ptr<GetTokenUseCase> getToken;
        std::shared_ptr<DeleteTokenUseCase> deleteToken;
        std::shared_ptr<MultiPollingService> multiPollingService;
        std::shared_ptr<UpdatePresenceUseCase> updatePresence;
        std::shared_ptr<GetOrganizationSettingsUseCase> getOrganizationSettings;
        std::shared_ptr<SaveSessionIdUseCase> saveSessionId;
        std::shared_ptr<DeleteSessionIdUseCase> deleteSessionId;
        std::shared_ptr<SaveCsrftokenUseCase> saveCsrftoken;
        std::shared_ptr<GetCsrftokenUseCase> getCsrftoken;
        std::shared_ptr<GetSessionIdUseCase> getSessionId;
        std::shared_ptr<DeleteCsrftokenUseCase> deleteCsrftoken;
        std::shared_ptr<AddOrganizationUseCase> addOrganization;
        std::shared_ptr<GetOrganizationByIdUseCase> getOrganizationById;
        std::shared_ptr<GetAllOrganizationsUseCase> getAllOrganizations;
    };

    explicit AuthCubit(Dependencies dependencies, QObject* parent = nullptr);

    const AuthState& state() const { return m_state; }

    // Marks the state pending, makes the stored selected organization (else the first stored
    // one) current, decides from its stored credentials whether the user is signed in, and
    // records the outcome with the pending mark cleared. A failure is recorded in the state.
    QCoro::Task<> checkToken();

Q_SIGNALS:
    void stateChanged(const AuthState& state);

private:
    void publish(AuthState state);

    Dependencies m_dependencies;
    AuthState m_state;
};
