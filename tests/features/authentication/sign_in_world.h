#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QUrl>

#include <memory>

#include "app/composition/injection.h"
#include "await_task.h"
#include "core/config/app_constants.h"
#include "core/dependency_injection/service_locator.h"
#include "core/http/http_client.h"
#include "domain/organizations/organizations_use_cases.h"
#include "domain/users/use_cases/users_use_cases.h"
#include "fake_chat_server.h"
#include "fake_event_queues.h"
#include "features/authentication/auth_cubit.h"
#include "features/authentication/url_opener.h"
#include "services/preferences/preferences_store.h"
#include "services/real_time/multi_polling_service.h"
#include "services/token_storage/token_storage.h"
#include "test_environment.h"

// Remembers the addresses it was asked to open instead of starting a browser.
class RecordingOpener : public UrlOpener {
public:
    void openUrl(const QUrl& url) override { opened.append(url); }
    QList<QUrl> opened;
};

// A chat server on loopback that answers the public settings and accepts one account, and the
// program's registry over a fresh preferences file (the database and the keyring are the
// session's).
struct SignInWorld {
    static inline const QString kEmail = QStringLiteral("ada@acme.test");
    static inline const QString kApiKey = QStringLiteral("k3y-0f-ada");

    TestEnvironment env;
    FakeChatServer server;
    FakeEventQueues queues{server};
    std::unique_ptr<ServiceLocator> locator = std::make_unique<ServiceLocator>();
    std::shared_ptr<RecordingOpener> opener = std::make_shared<RecordingOpener>();

    explicit SignInWorld(const QJsonArray& methods = {}) {
        queues.acceptBasic(kEmail, kApiKey);
        QJsonObject settings{{"realm_name", "Acme"},
                             {"realm_uri", server.baseUrl()},
                             {"realm_icon", "/static/icon.png"},
                             {"external_authentication_methods", methods}};
        server.on("GET", "/api/v1/server_settings", FakeResponse::success(settings));
        server.on("POST", "/api/v1/fetch_api_key",
                  FakeResponse::success({{"api_key", kApiKey}, {"email", kEmail}, {"user_id", 7}}));
        server.on("POST", "/api/v1/users/me/presence", FakeResponse::success());
        test_support::await(configureDependencies(*locator));
    }

    ~SignInWorld() {
        // The keyring outlives the test; its entries for this server's address must not.
        const auto storage = locator->get<TokenStorage>();
        for (const QString& address : {server.baseUrl(), server.baseUrl() + "/"}) {
            test_support::await(storage->deleteToken(address));
            test_support::await(storage->deleteSessionId(address));
            test_support::await(storage->deleteCsrfToken(address));
        }
    }

    // A second start of the program: a new registry over the same preferences, database and
    // keyring, with the process-wide values of the first one gone.
    void restart() {
        locator.reset();
        AppConstants::baseUrl.clear();
        AppConstants::selectedOrganizationId.reset();
        locator = std::make_unique<ServiceLocator>();
        test_support::await(configureDependencies(*locator));
    }

    std::shared_ptr<AuthCubit> registryCubit() { return locator->get<AuthCubit>(); }

    // A holder like the registry's, with the browser replaced by the recorder.
    std::shared_ptr<AuthCubit> cubitWithRecorder() {
        ServiceLocator& l = *locator;
        return std::make_shared<AuthCubit>(
            AuthCubit::Dependencies{l.get<PreferencesStore>(),
                                    l.get<FetchApiKeyUseCase>(),
                                    l.get<SaveTokenUseCase>(),
                                    l.get<GetTokenUseCase>(),
                                    l.get<DeleteTokenUseCase>(),
                                    l.get<MultiPollingService>(),
                                    l.get<UpdatePresenceUseCase>(),
                                    l.get<GetOrganizationSettingsUseCase>(),
                                    l.get<SaveSessionIdUseCase>(),
                                    l.get<DeleteSessionIdUseCase>(),
                                    l.get<SaveCsrftokenUseCase>(),
                                    l.get<GetCsrftokenUseCase>(),
                                    l.get<GetSessionIdUseCase>(),
                                    l.get<DeleteCsrftokenUseCase>(),
                                    l.get<AddOrganizationUseCase>(),
                                    l.get<GetOrganizationByIdUseCase>(),
                                    l.get<GetAllOrganizationsUseCase>(),
                                    l.get<HttpClient>(),
                                    opener,
                                    nullptr});
    }

    std::optional<QString> storedToken(const QString& address) {
        return test_support::await(locator->get<TokenStorage>()->getToken(address));
    }
    std::optional<QString> storedSessionId(const QString& address) {
        return test_support::await(locator->get<TokenStorage>()->getSessionId(address));
    }
    std::optional<QString> storedCsrfToken(const QString& address) {
        return test_support::await(locator->get<TokenStorage>()->getCsrftoken(address));
    }
};
