#pragma once

#include "core/http_interceptors/rejected_credential_handler.h"

#include <QCoroTask>

#include <memory>

class AppDatabase;
class AppLogger;
class AppShellController;
class DesktopNotificationClient;
class HttpClient;
class HttpClientFactory;
class MediaPlayer;
class PreferencesStore;
class SecureKeyStore;
class TokenStorage;
class VideoController;

// How the registry builds the platform's services and the process-wide objects. One is made
// per filling of the registry and kept by the registrations that use it.
struct CoreModule {
    // At most this many records stay in the application log's memory.
    static constexpr qsizetype kLogHistory = 1000;

    QCoro::Task<std::shared_ptr<PreferencesStore>> preferences() const;
    std::shared_ptr<SecureKeyStore> secureStorage() const;
    // The one client of the desktop's notification service, on the session bus.
    std::shared_ptr<DesktopNotificationClient> notificationsPlugin() const;
    std::shared_ptr<AppLogger> logger() const;
    std::shared_ptr<AppDatabase> appDatabase() const;
    std::shared_ptr<TokenStorage> tokenStorage(std::shared_ptr<SecureKeyStore> store) const;
    // The main HTTP client for the stored `baseUrl` (trimmed; blank gives ""), with the
    // interceptor chain that follows the selected organization. `onRejected` finds who signs
    // out a server that rejected its credential (without one, its credentials are deleted).
    std::shared_ptr<HttpClient> httpClient(std::shared_ptr<PreferencesStore> preferences,
                                           std::shared_ptr<TokenStorage> storage,
                                           std::shared_ptr<HttpClientFactory> factory,
                                           std::shared_ptr<AppLogger> logger,
                                           RejectedCredentialLookup onRejected = {}) const;
    std::shared_ptr<MediaPlayer> mediaPlayer() const;
    std::shared_ptr<VideoController> videoController(std::shared_ptr<MediaPlayer> player) const;
    std::shared_ptr<AppShellController> provideAppShellController() const;
};
