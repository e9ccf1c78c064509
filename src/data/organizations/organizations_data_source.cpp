#include "data/organizations/organizations_data_source.h"

#include "core/http/http_client.h"
#include "data/common/api_call.h"

OrganizationsDataSource::OrganizationsDataSource(std::chrono::milliseconds timeout) {
    HttpClientOptions options;
    options.connectTimeout = timeout;
    options.receiveTimeout = timeout;
    m_client = std::make_shared<HttpClient>(options);
}

OrganizationsDataSource::~OrganizationsDataSource() = default;

QCoro::Task<ServerSettingsResponseDto> OrganizationsDataSource::getOrganizationSettings(
    QString baseUrl) {
    // The address is used as typed: a trailing "/" gives a double slash, as the server expects
    // of such an address anyway.
    return fetchRecord<ServerSettingsResponseDto>(
        m_client, makeRequest("GET", baseUrl + QStringLiteral("/api/v1/server_settings")));
}
