/*
 * Hands out a VelmoraApiClient for the current server address and replaces it once that address
 * has changed.
 */
#include "data/velmora/velmora_client_provider.h"

#include "core/config/app_constants.h"
#include "data/velmora/velmora_api_client.h"

VelmoraClientProvider::VelmoraClientProvider(std::shared_ptr<HttpClient> http)
    : m_http(std::move(http)) {}

std::shared_ptr<VelmoraApiClient> VelmoraClientProvider::client() {
    // Read once, so the test, the new client and m_builtFor all use the same address.
    const QString server = AppConstants::baseUrl;
    // m_builtFor starts as a null string, which Qt compares equal to an empty one, so without the
    // pointer test an empty address would return a null client.
    if (!m_client || m_builtFor != server) {
        m_client =
            std::make_shared<VelmoraApiClient>(m_http, server + QStringLiteral("/corvalund/v1/"));
        m_builtFor = server;
    }
    return m_client;
}
