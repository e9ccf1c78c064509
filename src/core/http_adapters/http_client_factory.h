#pragma once

#include <QString>

#include <memory>

#include "core/http_interceptors/rejected_credential_handler.h"

class AppLogger;
class HttpClient;
class PreferencesReader;
class TokenReader;

// Builds the main HTTP client: base address, User-Agent, the 10 s receive time-out and the
// interceptor chain that follows the selected organization.
class HttpClientFactory {
public:
    // Where requests go while no server is chosen; the name never resolves.
    static constexpr auto kPlaceholderBaseUrl = "https://server-not-chosen.invalid/api/v1";

    std::shared_ptr<HttpClient> build(const QString& baseUrl,
                                      std::shared_ptr<PreferencesReader> preferences,
                                      std::shared_ptr<TokenReader> storage,
                                      std::shared_ptr<AppLogger> logger,
                                      RejectedCredentialLookup onRejected) const;

    // The address the main client is built with: the trimmed `baseUrl` preference, or "".
    static QString storedBaseUrl(const PreferencesReader& preferences);
};
