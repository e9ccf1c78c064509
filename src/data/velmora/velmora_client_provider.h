#pragma once

#include <QString>

#include <memory>

class HttpClient;
class VelmoraApiClient;

// The vendor client of the server selected at the moment of a call. Each data source keeps one
// provider: the client is reused while AppConstants::baseUrl stays the address it was built
// for, and rebuilt over the main HTTP client when the selection changes.
class VelmoraClientProvider {
public:
    explicit VelmoraClientProvider(std::shared_ptr<HttpClient> http);

    // Shared, so a call already running on a replaced client can finish with it.
    std::shared_ptr<VelmoraApiClient> client();

private:
    std::shared_ptr<HttpClient> m_http;
    std::shared_ptr<VelmoraApiClient> m_client;
    QString m_builtFor;
};
