#include "features/authentication/auth_cubit.h"

#include <QNetworkReply>
#include <QPointer>
#include <QUrlQuery>
#include <QVariantMap>

#include <exception>

#include "core/config/app_constants.h"
#include "core/http/http_client.h"
#include "core/http/origin.h"
#include "core/http_interceptors/rejected_credential_handler.h"
#include "core/utils/async_guard.h"
#include "core/utils/helpers.h"
#include "core/utils/json_reader.h"
#include "features/authentication/data/data_sources/web_session_data_source.h"
#include "features/authentication/domain/login_code.h"
#include "features/authentication/url_opener.h"
#include "i18n/locale_settings.h"
#include "services/preferences/preferences_store.h"
#include "services/real_time/multi_polling_service.h"
#include "services/token_storage/secure_key_store.h"

namespace {
const QString selectedOrganizationKey = QStringLiteral("selectedOrganizationId");
const QString baseUrlKey = QStringLiteral("baseUrl");
const QString isWebAuthKey = QStringLiteral("isWebAuth");

// The server answered the exchange without the web session's cookies.
class NoWebSessionError : public std::runtime_error {
public:
    NoWebSessionError() : std::runtime_error("The server started no web session") {}
};

bool filled(const std::optional<QString>& value) {
    return value && !value->isEmpty();
}

// The server's own `msg` when its answer is a JSON object holding a text there.
std::optional<QString> serverMessage(const HttpError& error) {
    const auto body = error.jsonObjectBody();
    if (!body || !body->value(QStringLiteral("msg")).isString()) return std::nullopt;
    return body->value(QStringLiteral("msg")).toString();
}

// The key of the text that says why a server address could not be registered.
QString addressFailure(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const HttpError& error) {
        switch (error.kind()) {
            case HttpError::Kind::connection:
                switch (error.networkError()) {
                    case QNetworkReply::HostNotFoundError:
                        return QStringLiteral("addressNotFound");
                    case QNetworkReply::ConnectionRefusedError:
                        return QStringLiteral("addressRefused");
                    case QNetworkReply::SslHandshakeFailedError:
                        return QStringLiteral("addressTls");
                    case QNetworkReply::TimeoutError:
                        return QStringLiteral("addressNoAnswer");
                    default:
                        return QStringLiteral("addressUnreachable");
                }
            case HttpError::Kind::receiveTimeout:
            case HttpError::Kind::deadline:
                return QStringLiteral("addressNoAnswer");
            case HttpError::Kind::tooLarge:
                // No chat server answers its settings with that much.
                return QStringLiteral("addressNotChatServer");
            case HttpError::Kind::badResponse:
                // A server in trouble may still be a chat server.
                return error.status() >= 500 ? QStringLiteral("addressUnreachable")
                                             : QStringLiteral("addressNotChatServer");
            default:
                return QStringLiteral("addressUnreachable");
        }
    } catch (const JsonFormatError&) {
        // It answered, but not as a chat server does.
        return QStringLiteral("addressNotChatServer");
    } catch (...) {
        return QStringLiteral("addressUnreachable");
    }
}

QString loginFailureMessage(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const HttpError& error) {
        const QString fallback =
            error.status() == 401 ? t().auth().invalidCredentials() : t().auth().networkError();
        return serverMessage(error).value_or(fallback);
    } catch (const SecureStoreError&) {
        // Locked, or its unlock prompt dismissed: nothing was stored, so nothing is signed in.
        return t().auth().keyringRefused();
    } catch (...) {
        return t().auth().unexpectedError();
    }
}
}  // namespace

QVariantList AuthState::authenticationMethods() const {
    QVariantList methods;
    if (!serverSettings) return methods;
    for (const auto& method : serverSettings->externalAuthenticationMethods) {
        QVariantMap entry;
        entry.insert(QStringLiteral("loginUrl"), method.loginUrl);
        entry.insert(QStringLiteral("displayName"), method.displayName);
        methods.append(entry);
    }
    return methods;
}

QString AuthState::organizationImageUrl() const {
    if (!selectedOrganization || selectedOrganization->icon.isEmpty()) return {};
    return selectedOrganization->imageUrl();
}

AuthCubit::AuthCubit(Dependencies dependencies, QObject* parent)
    : QObject(parent), m_dependencies(std::move(dependencies)) {
    if (!m_dependencies.urlOpener) m_dependencies.urlOpener = std::make_shared<DesktopUrlOpener>();
    if (!m_dependencies.webSession)
        m_dependencies.webSession = std::make_shared<WebSessionDataSource>();
}

AuthCubit::~AuthCubit() {
    wipeKey();
}

QString AuthCubit::currentAddress() {
    return AppConstants::baseUrl.trimmed();
}

void AuthCubit::publish(AuthState state) {
    m_state = std::move(state);
    Q_EMIT stateChanged(m_state);
}

void AuthCubit::wipeKey() {
    if (m_state.rawKey) wipeBytes(*m_state.rawKey);
    if (m_state.otp) m_state.otp->fill(QLatin1Char('0'));
    m_state.rawKey.reset();
    m_state.otp.reset();
    m_keyServer.clear();
}

QCoro::Task<> AuthCubit::checkToken() {
    QPointer<AuthCubit> self(this);
    // The collaborators outlive this object while their work runs.
    const Dependencies d = m_dependencies;
    update([](AuthState& s) {
        s.isPending = true;
        s.errorMessage.reset();
    });

    std::exception_ptr unresolved;
    try {
        const QList<OrganizationEntity> organizations = co_await d.getAllOrganizations->call();
        if (!self) co_return;
        if (organizations.isEmpty()) {
            update([](AuthState& s) {
                s.isAuthorized = false;
                s.hasBaseUrl = false;
                s.isPending = false;
            });
            co_return;
        }
        const qint64 wanted =
            d.preferences->getInt(selectedOrganizationKey).value_or(organizations.first().id);
        const OrganizationEntity organization = co_await d.getOrganizationById->call(wanted);
        if (!self) co_return;
        AppConstants::baseUrl = normalizeServerAddress(organization.baseUrl);
        AppConstants::selectedOrganizationId = organization.id;
        update([&](AuthState& s) {
            s.hasBaseUrl = true;
            s.selectedOrganization = organization;
        });
    } catch (...) {
        unresolved = std::current_exception();
    }
    if (unresolved) {
        inspectError(unresolved, "AuthCubit.checkToken");
        AppConstants::selectedOrganizationId.reset();
        if (!self) co_return;
        update([](AuthState& s) {
            s.hasBaseUrl = false;
            s.isPending = false;
        });
        co_return;
    }

    // Only the current organization's own credentials count, and only non-empty ones: an
    // empty stored value is no credential.
    const QString server = currentAddress();
    bool authorized = false;
    bool failed = false;
    try {
        const std::optional<QString> token = co_await d.getToken->call(server);
        if (filled(token)) {
            authorized = true;
        } else {
            const std::optional<QString> csrf = co_await d.getCsrftoken->call(server);
            const std::optional<QString> session = co_await d.getSessionId->call(server);
            authorized = filled(csrf) && filled(session);
        }
    } catch (...) {
        inspectError(std::current_exception(), "AuthCubit.checkToken");
        failed = true;
    }
    if (!self) co_return;
    update([&](AuthState& s) {
        s.errorMessage =
            failed ? std::optional<QString>(t().auth().tokenCheckFailed()) : std::nullopt;
        s.isPending = false;
        s.isAuthorized = authorized;
    });
}

QCoro::Task<> AuthCubit::saveBaseUrl(QString address) {
    QPointer<AuthCubit> self(this);
    const Dependencies d = m_dependencies;
    update([](AuthState& s) {
        s.pasteBaseUrlPending = true;
        s.addressError.reset();
    });
    try {
        const QString server = normalizeServerAddress(address);
        AppConstants::baseUrl = server;
        if (d.httpClient) d.httpClient->options().baseUrl = server + QStringLiteral("/api/v1");
        const ServerSettingsEntity settings = co_await d.getOrganizationSettings->call(server);
        OrganizationRequestEntity request;
        request.name = settings.realmName;
        request.icon = settings.realmIcon;
        request.baseUrl = server;
        const OrganizationEntity organization = co_await d.addOrganization->call(request);
        d.preferences->setString(baseUrlKey, organization.baseUrl);
        d.preferences->setInt(selectedOrganizationKey, organization.id);
        AppConstants::selectedOrganizationId = organization.id;
        // The current address follows the stored organization from here on.
        AppConstants::baseUrl = normalizeServerAddress(organization.baseUrl);
        if (self) {
            update([&](AuthState& s) {
                s.hasBaseUrl = true;
                s.selectedOrganization = organization;
                s.serverSettings = settings;
            });
        }
    } catch (...) {
        inspectError(std::current_exception(), "AuthCubit.saveBaseUrl");
        const QString why = addressFailure(std::current_exception());
        AppConstants::selectedOrganizationId.reset();
        if (self) {
            update([&](AuthState& s) {
                s.hasBaseUrl = false;
                s.selectedOrganization.reset();
                s.addressError = why;
            });
        }
    }
    if (self) update([](AuthState& s) { s.pasteBaseUrlPending = false; });
}

QCoro::Task<> AuthCubit::clearBaseUrl() {
    try {
        m_dependencies.preferences->remove(selectedOrganizationKey);
        m_dependencies.preferences->remove(isWebAuthKey);
        AppConstants::baseUrl.clear();
        AppConstants::selectedOrganizationId.reset();
    } catch (...) {
        inspectError(std::current_exception(), "AuthCubit.clearBaseUrl");
    }
    // Nothing said about the organization left behind stays shown.
    update([](AuthState& s) {
        s.pasteBaseUrlPending = false;
        s.hasBaseUrl = false;
        s.serverSettings.reset();
        s.selectedOrganization.reset();
        s.errorMessage.reset();
        s.addressError.reset();
    });
    co_return;
}

QCoro::Task<> AuthCubit::login(QString username, QString password) {
    QPointer<AuthCubit> self(this);
    const Dependencies d = m_dependencies;
    update([](AuthState& s) {
        s.isPending = true;
        s.errorMessage.reset();
    });
    std::exception_ptr failure;
    bool abandoned = false;
    // The key belongs to the server that was asked for it, whatever is current when it comes.
    const QString server = currentAddress();
    try {
        // Moved into the request, so no copy of the password stays here once it is sent.
        auto asking = d.fetchApiKey->call(std::move(username), std::move(password));
        const ApiKeyEntity key = co_await asking;
        if (!self) co_return;
        if (currentAddress() != server) {
            // The user moved to another organization meanwhile: its sign-in form stays as it is.
            abandoned = true;
        } else {
            co_await d.saveToken->call(server, key.email, key.apiKey);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (abandoned) {
        update([](AuthState& s) { s.isPending = false; });
        co_return;
    }
    try {
        if (failure) std::rethrow_exception(failure);
        const std::optional<OrganizationEntity> organization = co_await loadSelectedOrganization();
        if (!self) co_return;
        co_await ensureRealTimeConnection(organization);
        if (!self) co_return;
        update([](AuthState& s) { s.isAuthorized = true; });
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) {
        inspectError(failure, "AuthCubit.login");
        const QString message = loginFailureMessage(failure);
        update([&](AuthState& s) {
            s.isAuthorized = false;
            s.errorMessage = message;
        });
    }
    update([](AuthState& s) { s.isPending = false; });
    if (failure) std::rethrow_exception(failure);
}

QCoro::Task<> AuthCubit::refreshAuthorizationForCurrentOrganization() {
    QPointer<AuthCubit> self(this);
    const Dependencies d = m_dependencies;
    const QString server = currentAddress();
    // A browser sign-in started for another organization ends here: its key is wiped.
    if (m_state.rawKey && m_keyServer != server) wipeKey();
    if (server.isEmpty()) {
        // No current server (the last organization went): nothing of a removed one stays shown.
        update([](AuthState& s) {
            s.isAuthorized = false;
            s.hasBaseUrl = false;
            s.selectedOrganization.reset();
            s.serverSettings.reset();
        });
        co_return;
    }
    const std::optional<QString> token = co_await d.getToken->call(server);
    const std::optional<QString> session = co_await d.getSessionId->call(server);
    const std::optional<QString> csrf = co_await d.getCsrftoken->call(server);
    const bool authorized = filled(token) || (filled(session) && filled(csrf));
    const qint64 id = d.preferences->getInt(selectedOrganizationKey).value_or(-1);
    const OrganizationEntity organization = co_await d.getOrganizationById->call(id);
    if (!self) co_return;
    update([&](AuthState& s) {
        s.isAuthorized = authorized;
        s.selectedOrganization = organization;
    });
    if (authorized) {
        co_await ensureRealTimeConnection(organization);
    } else {
        co_await getServerSettings();
    }
}

QCoro::Task<> AuthCubit::getServerSettings() {
    QPointer<AuthCubit> self(this);
    const Dependencies d = m_dependencies;
    update([](AuthState& s) {
        s.serverSettingsPending = true;
        s.serverSettings.reset();
    });
    try {
        if (!m_state.selectedOrganization) throw std::runtime_error("No organization is selected");
        const QString server = m_state.selectedOrganization->baseUrl;
        const ServerSettingsEntity settings = co_await d.getOrganizationSettings->call(server);
        if (self) update([&](AuthState& s) { s.serverSettings = settings; });
    } catch (...) {
        inspectError(std::current_exception(), "AuthCubit.getServerSettings");
    }
    if (self) update([](AuthState& s) { s.serverSettingsPending = false; });
}

namespace {
// Marks a server as being signed out for as long as it lives, unless it already was.
class SigningOut {
public:
    explicit SigningOut(const QString& server)
        : m_key(normalizeServerAddress(server))
        , m_marked(!serversBeingSignedOut().contains(m_key)) {
        if (m_marked) serversBeingSignedOut().insert(m_key);
    }
    ~SigningOut() {
        if (m_marked) serversBeingSignedOut().remove(m_key);
    }
    SigningOut(const SigningOut&) = delete;
    SigningOut& operator=(const SigningOut&) = delete;

private:
    QString m_key;
    bool m_marked;
};
}  // namespace

QCoro::Task<> AuthCubit::logout() {
    QPointer<AuthCubit> self(this);
    const Dependencies d = m_dependencies;
    update([](AuthState& s) { s.isPending = true; });
    // Noted before anything is awaited: a switch meanwhile must not sign out another server.
    const qint64 organizationId = AppConstants::selectedOrganizationId.value_or(-1);
    const QString server = currentAddress();
    // The server counts as signed out from now on: a connection check set off meanwhile (the
    // stopping connection reports itself inactive) must not register a new queue with the
    // credential about to go.
    const SigningOut signingOut(server);

    try {
        UpdatePresenceRequestEntity idle;
        idle.status = PresenceStatus::idle;
        idle.newUserInput = true;
        idle.pingOnly = true;
        co_await d.updatePresence->call(idle);
    } catch (...) {
        inspectError(std::current_exception(), "AuthCubit.logout.presence");
    }
    // The event queue is deleted on the server while the credentials are still stored; the
    // local connection stops whether or not that worked.
    bool closed = false;
    try {
        co_await d.multiPollingService->closeConnection(organizationId);
        closed = true;
    } catch (...) {
        inspectError(std::current_exception(), "AuthCubit.logout.close");
    }
    if (!closed) {
        try {
            co_await d.multiPollingService->deleteConnection(organizationId);
        } catch (...) {
            inspectError(std::current_exception(), "AuthCubit.logout.stop");
        }
    }
    // Tasks start at once, so the three deletions run side by side, each whatever the others do.
    QCoro::Task<> deletions[] = {d.deleteToken->call(server), d.deleteSessionId->call(server),
                                 d.deleteCsrftoken->call(server)};
    std::exception_ptr firstFailure;
    for (auto& deletion : deletions) {
        try {
            co_await deletion;
        } catch (...) {
            if (!firstFailure) firstFailure = std::current_exception();
        }
    }
    if (self) {
        update([](AuthState& s) {
            s.isAuthorized = false;
            s.errorMessage.reset();
            s.isPending = false;
        });
    }
    if (firstFailure) std::rethrow_exception(firstFailure);
}

QCoro::Task<std::optional<OrganizationEntity>> AuthCubit::loadSelectedOrganization() {
    if (m_state.selectedOrganization) {
        // A copy: a member named in co_return would be moved out of the state (the task's
        // promise moves from any lvalue it is given).
        std::optional<OrganizationEntity> selected = m_state.selectedOrganization;
        co_return selected;
    }
    const std::optional<qint64> id = m_dependencies.preferences->getInt(selectedOrganizationKey);
    if (!id) co_return std::nullopt;
    const auto lookup = m_dependencies.getOrganizationById;
    try {
        const OrganizationEntity organization = co_await lookup->call(*id);
        co_return organization;
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<> AuthCubit::ensureRealTimeConnection(std::optional<OrganizationEntity> organization) {
    if (!organization) co_return;
    const auto hub = m_dependencies.multiPollingService;
    try {
        co_await hub->addConnection(organization->id, organization->baseUrl);
    } catch (...) {
    }
}

QCoro::Task<bool> AuthCubit::startOidcMobileFlow(QString loginUrl, QString realmUri) {
    // A new attempt: the last key and the last code's error go.
    wipeKey();
    update([](AuthState& s) { s.parseTokenError.reset(); });

    QUrl page = QUrl(realmUri).resolved(QUrl(loginUrl));
    // The key goes only to the organization's own server, over https (plain http on loopback
    // only): a login address from the settings must not carry it anywhere else.
    if (!page.isValid() || !credentialsAllowed(page, currentAddress())) {
        update([](AuthState& s) { s.errorMessage = t().auth().foreignLoginPage(); });
        co_return false;
    }
    const QByteArray key = generateLoginKey();
    const QString keyText = QString::fromLatin1(key.toHex());
    m_keyServer = currentAddress();
    update([&](AuthState& s) { s.rawKey = key; });
    update([&](AuthState& s) { s.otp = keyText; });

    QUrlQuery query;
    query.addQueryItem(QStringLiteral("next"), QStringLiteral("/"));
    query.addQueryItem(QStringLiteral("desktop_flow_otp"), keyText);
    page.setQuery(query);
    m_dependencies.urlOpener->openUrl(page);
    co_return true;
}

QCoro::Task<> AuthCubit::parsePastedZulipCode(QString code) {
    QPointer<AuthCubit> self(this);
    const Dependencies d = m_dependencies;
    update([](AuthState& s) { s.isParseTokenPending = true; });

    std::optional<QString> shownError;
    std::exception_ptr passedOn;
    bool keyUsed = false;
    try {
        // A key made for another organization's server is spent, never sent anywhere else.
        if (m_state.rawKey && m_keyServer != currentAddress()) {
            keyUsed = true;
            throw LoginCodeMismatchError();
        }
        if (!m_state.rawKey) throw LoginCodeMismatchError();
        QByteArray key = *m_state.rawKey;
        const QString server = m_keyServer;
        QString loginToken;
        try {
            loginToken = decryptLoginCode(code, key);
        } catch (const LoginCodeMismatchError&) {
            keyUsed = true;
            throw;
        }
        keyUsed = true;
        auto exchanging = d.webSession->exchange(server, loginToken);
        loginToken.fill(QLatin1Char('0'));
        const WebSessionAnswers answers = co_await exchanging;
        if (!self) co_return;
        // Without a session cookie there is no web session to sign in with, and without a
        // CSRF token (cookie or page) none of its requests would be accepted.
        const WebSessionCookies cookies = readWebSessionCookies(answers.setCookieLines);
        const std::optional<QString> csrf =
            cookies.csrfToken ? cookies.csrfToken : findCsrfMiddlewareToken(answers.pageBody);
        if (!filled(cookies.sessionId) || !filled(csrf)) throw NoWebSessionError();
        // A switch during the exchange: the session belongs to a server no longer current.
        if (currentAddress() != server) throw LoginCodeMismatchError();
        const std::optional<OrganizationEntity> organization = co_await loadSelectedOrganization();
        if (!self) co_return;
        co_await d.saveCsrftoken->call(server, *csrf);
        co_await d.saveSessionId->call(server, *cookies.sessionId);
        if (!self) co_return;
        co_await ensureRealTimeConnection(organization);
        if (!self) co_return;
        update([](AuthState& s) {
            s.isAuthorized = true;
            s.errorMessage.reset();
        });
    } catch (const LoginCodeFormatError&) {
        // What is wrong with the code goes to the log; the user needs to paste it again.
        inspectError(std::current_exception(), "AuthCubit.parsePastedZulipCode");
        shownError = t().auth().notALoginCode();
    } catch (const LoginCodeMismatchError&) {
        // The code was made for another attempt, or the key is gone: start a new one.
        inspectError(std::current_exception(), "AuthCubit.parsePastedZulipCode");
        shownError = t().auth().expiredSession();
    } catch (const NoWebSessionError&) {
        inspectError(std::current_exception(), "AuthCubit.parsePastedZulipCode");
        shownError = t().auth().expiredSession();
    } catch (const HttpError&) {
        inspectError(std::current_exception(), "AuthCubit.parsePastedZulipCode");
        shownError = t().auth().expiredSession();
    } catch (const SecureStoreError&) {
        inspectError(std::current_exception(), "AuthCubit.parsePastedZulipCode");
        shownError = t().auth().keyringRefused();
    } catch (...) {
        passedOn = std::current_exception();
    }
    if (!self) {
        if (passedOn) std::rethrow_exception(passedOn);
        co_return;
    }
    // Once it has been used against the server, or has failed to verify, the key is spent.
    if (keyUsed) wipeKey();
    update([&](AuthState& s) {
        if (shownError) s.parseTokenError = shownError;
        s.isParseTokenPending = false;
    });
    if (passedOn) std::rethrow_exception(passedOn);
}
