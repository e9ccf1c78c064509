#pragma once

#include <QString>

#include <chrono>
#include <memory>

#include "core/http_interceptors/rejected_credential_handler.h"

class AppLogger;
class HttpClient;
class TokenStorage;

// Builds the HTTP client of one organization's event queue: bound to that organization's server
// and its stored credentials, whatever organization the user has selected.
class PerOrganizationHttpClientFactory {
public:
    // Longest wait for the next bytes of a long poll when the server names none.
    static constexpr int kReceiveTimeoutSeconds = 180;

    explicit PerOrganizationHttpClientFactory(std::shared_ptr<AppLogger> logger = nullptr,
                                              RejectedCredentialLookup onRejected = {});

    std::shared_ptr<HttpClient> build(const QString& baseUrl,
                                      std::shared_ptr<TokenStorage> storage) const;

    // The server address with "/api/v1" as its whole path; scheme, host and port stay.
    static QString composeBaseUrl(const QString& baseUrl);

    // The deadline of the clients built from now on, for every request that names none (the
    // long poll names its own, after the server's long-poll time-out).
    void setRequestDeadline(std::chrono::milliseconds deadline) { m_requestDeadline = deadline; }

private:
    std::shared_ptr<AppLogger> m_logger;
    RejectedCredentialLookup m_onRejected;
    std::chrono::milliseconds m_requestDeadline;
};
