#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <QCoroTask>

#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

#include "domain/organizations/entities/organization_entity.h"
#include "domain/organizations/entities/server_settings_entity.h"
#include "domain/organizations/organizations_use_cases.h"
#include "domain/users/use_cases/users_use_cases.h"
#include "features/authentication/domain/use_cases/auth_use_cases.h"
#include "services/token_storage/token_use_cases.h"

class HttpClient;
class MultiPollingService;
class PreferencesStore;
class UrlOpener;
class WebSessionDataSource;

struct AuthState {
    Q_GADGET
    QML_VALUE_TYPE(authState)
    Q_PROPERTY(bool isPending MEMBER isPending)
    Q_PROPERTY(bool isAuthorized MEMBER isAuthorized)
    Q_PROPERTY(QString errorMessage READ errorMessageText)
    Q_PROPERTY(bool isParseTokenPending MEMBER isParseTokenPending)
    Q_PROPERTY(QString parseTokenError READ parseTokenErrorText)
    Q_PROPERTY(QString addressError READ addressErrorText)
    Q_PROPERTY(bool hasBaseUrl MEMBER hasBaseUrl)
    Q_PROPERTY(bool pasteBaseUrlPending MEMBER pasteBaseUrlPending)
    Q_PROPERTY(bool serverSettingsPending MEMBER serverSettingsPending)
    Q_PROPERTY(bool hasServerSettings READ hasServerSettings)
    Q_PROPERTY(QString realmUri READ realmUri)
    Q_PROPERTY(QVariantList authenticationMethods READ authenticationMethods)
    Q_PROPERTY(bool hasSelectedOrganization READ hasSelectedOrganization)
    Q_PROPERTY(QString currentServer READ currentServer)
    Q_PROPERTY(QString organizationImageUrl READ organizationImageUrl)

public:
    // A start-up check, a password sign-in or a logout is running.
    bool isPending = false;
    // The current organization counts as signed in.
    bool isAuthorized = false;
    // Why the last start-up check or password sign-in failed.
    std::optional<QString> errorMessage;
    // Public settings of the current organization's server.
    std::optional<ServerSettingsEntity> serverSettings;
    // The browser sign-in's key as lowercase hex, and the key itself; memory only.
    std::optional<QString> otp;
    std::optional<QByteArray> rawKey;
    // A pasted login code is being processed; why the last one failed.
    bool isParseTokenPending = false;
    std::optional<QString> parseTokenError;
    // A server address has been resolved to a stored organization.
    bool hasBaseUrl = false;
    bool pasteBaseUrlPending = false;
    // Why the last address given could not be registered, as the key of its text under
    // "auth" ("addressNotFound", "addressRefused", "addressTls", "addressNotChatServer",
    // "addressNoAnswer", "addressUnreachable").
    std::optional<QString> addressError;
    bool serverSettingsPending = false;
    std::optional<OrganizationEntity> selectedOrganization;

    QString errorMessageText() const { return errorMessage.value_or(QString()); }
    QString parseTokenErrorText() const { return parseTokenError.value_or(QString()); }
    QString addressErrorText() const { return addressError.value_or(QString()); }
    bool hasServerSettings() const { return serverSettings.has_value(); }
    QString realmUri() const { return serverSettings ? serverSettings->realmUri : QString(); }
    // Each external method as {loginUrl, displayName}, in the server's order.
    QVariantList authenticationMethods() const;
    bool hasSelectedOrganization() const { return selectedOrganization.has_value(); }
    QString currentServer() const {
        return selectedOrganization ? selectedOrganization->baseUrl : QString();
    }
    // The organization's icon address, "" when it has none.
    QString organizationImageUrl() const;
};

// The sign-in state of the current organization: the start-up check of its stored credentials,
// registering a server address, the password and browser sign-ins, and logout. One per
// application. Every address that enters is brought to one normal form first, so the stored
// organization, its credentials and its requests all use the same text.
class AuthCubit : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("provided by the root view")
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
        // The main client, whose default address follows a newly registered server.
        std::shared_ptr<HttpClient> httpClient;
        // Defaults: the desktop's browser and a fresh exchange client per sign-in.
        std::shared_ptr<UrlOpener> urlOpener;
        std::shared_ptr<WebSessionDataSource> webSession;
    };

    explicit AuthCubit(Dependencies dependencies, QObject* parent = nullptr);
    ~AuthCubit() override;

    const AuthState& state() const { return m_state; }

    // Signed in when the current organization has a non-empty stored credential, or a
    // non-empty session id and CSRF token.
    QCoro::Task<> checkToken();
    // Registers the address (in its normal form) as an organization and makes it current;
    // a failure leaves no current organization, says why in `addressError`, and is not passed
    // on.
    QCoro::Task<> saveBaseUrl(QString address);
    QCoro::Task<> clearBaseUrl();
    // The failure is recorded as a message and passed on. The key is stored only under the
    // address the sign-in started with; if the current organization changed meanwhile the
    // sign-in is abandoned and nothing is stored.
    QCoro::Task<> login(QString username, QString password);
    QCoro::Task<> refreshAuthorizationForCurrentOrganization();
    QCoro::Task<> getServerSettings();
    // Always ends signed out: the connection stopped and the three credentials deleted, whatever
    // failed on the way; a failed deletion is passed on afterwards.
    QCoro::Task<> logout();

    // Opens the method's login page in the browser with a fresh one-time key; a login address
    // that leaves the current server's origin is refused (returns false, nothing opened).
    // The key belongs to the current organization's server: a switch away wipes it.
    QCoro::Task<bool> startOidcMobileFlow(QString loginUrl, QString realmUri);
    // Exchanges the pasted code only with the server its key was made for, and only while that
    // server is still the current one.
    QCoro::Task<> parsePastedZulipCode(QString code);

    // The current server address: the process-wide one, trimmed.
    static QString currentAddress();

Q_SIGNALS:
    void stateChanged(const AuthState& state);

private:
    void publish(AuthState state);
    template <typename Change>
    void update(Change change) {
        AuthState next = m_state;
        change(next);
        publish(std::move(next));
    }
    QCoro::Task<std::optional<OrganizationEntity>> loadSelectedOrganization();
    QCoro::Task<> ensureRealTimeConnection(std::optional<OrganizationEntity> organization);
    // Overwrites the one-time key and drops it and its text from the state.
    void wipeKey();

    Dependencies m_dependencies;
    AuthState m_state;
    // The server the one-time key of a browser sign-in was made for.
    QString m_keyServer;
};
