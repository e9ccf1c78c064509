#pragma once

#include <QString>

#include <QCoroTask>

#include <chrono>
#include <memory>

#include "data/organizations/dto/server_settings_response_dto.h"

class HttpClient;

// Reads a server's public settings before an organization is added: a plain client of its
// own, without the credential chain, so nothing stored for any server is sent.
class OrganizationsDataSource {
public:
    // A silent server must not hang the adding of an organization.
    static constexpr std::chrono::seconds kTimeout{15};

    explicit OrganizationsDataSource(std::chrono::milliseconds timeout = kTimeout);
    ~OrganizationsDataSource();

    // GET baseUrl + "/api/v1/server_settings".
    QCoro::Task<ServerSettingsResponseDto> getOrganizationSettings(QString baseUrl);

private:
    std::shared_ptr<HttpClient> m_client;
};
