/*
 * Builds the basic services that the registry hands out: storage, logging, the HTTP client, the
 * video player and the shell's controller. Nearly every method makes a new object on each call, so
 * having a single instance depends on the caller keeping the result; the preferences are the
 * exception and come from a process-wide store. Dependencies arrive as shared pointers, so what is
 * built can keep them alive.
 */
#include "app/composition/core_module.h"

#include "core/http/http_client.h"
#include "core/http_adapters/http_client_factory.h"
#include "core/utils/app_logger.h"
#include "data/database/app_database.h"
#include "features/authentication/domain/rejected_credential_logout.h"
#include "navigation/app_shell_controller.h"
#include "services/media/media_engine.h"
#include "services/notifications/desktop_notification_client.h"
#include "services/preferences/preferences_store.h"
#include "services/token_storage/secure_key_store.h"
#include "services/token_storage/secure_token_storage.h"

QCoro::Task<std::shared_ptr<PreferencesStore>> CoreModule::preferences() const {
    // Nothing is awaited; the task type only lets callers await this like other asynchronous
    // set-up.
    co_return PreferencesStore::shared();
}

std::shared_ptr<SecureKeyStore> CoreModule::secureStorage() const {
    return std::make_shared<SecureKeyStore>();
}

std::shared_ptr<DesktopNotificationClient> CoreModule::notificationsPlugin() const {
    return std::make_shared<DesktopNotificationClient>();
}

std::shared_ptr<AppLogger> CoreModule::logger() const {
    return std::make_shared<AppLogger>(kLogHistory);
}

std::shared_ptr<AppDatabase> CoreModule::appDatabase() const {
    return std::make_shared<AppDatabase>(AppDatabase::defaultFilePath());
}

std::shared_ptr<TokenStorage> CoreModule::tokenStorage(
    std::shared_ptr<SecureKeyStore> store) const {
    return std::make_shared<SecureTokenStorage>(std::move(store));
}

std::shared_ptr<HttpClient> CoreModule::httpClient(std::shared_ptr<PreferencesStore> preferences,
                                                   std::shared_ptr<TokenStorage> storage,
                                                   std::shared_ptr<HttpClientFactory> factory,
                                                   std::shared_ptr<AppLogger> logger,
                                                   RejectedCredentialLookup onRejected) const {
    // Read in a statement of its own because preferences is moved away in the call below, and the
    // order in which arguments are evaluated is not fixed. The address is taken once, when the
    // client is built.
    const QString baseUrl = HttpClientFactory::storedBaseUrl(*preferences);
    if (!onRejected) {
        // The lambda keeps its own share of the storage, and a handler is made only when a
        // rejection is looked up.
        onRejected = [storage]() -> std::shared_ptr<RejectedCredentialHandler> {
            return std::make_shared<RejectedCredentialLogout>(storage);
        };
    }
    return factory->build(baseUrl, std::move(preferences), storage, std::move(logger),
                          std::move(onRejected));
}

// The full-screen video's player, shared by every page: with sound, and keeping the last
// frame when the video ends.
std::shared_ptr<MediaPlayer> CoreModule::mediaPlayer() const {
    MediaPlayer::Options options;
    // The only option changed; the others keep the player's defaults.
    options.keepOpen = true;
    return std::make_shared<MediaPlayer>(options);
}

std::shared_ptr<VideoController> CoreModule::videoController(
    std::shared_ptr<MediaPlayer> player) const {
    return std::make_shared<VideoController>(std::move(player));
}

std::shared_ptr<AppShellController> CoreModule::provideAppShellController() const {
    return std::make_shared<AppShellController>();
}
