#pragma once

#include <memory>

#include "core/http/http_client.h"
#include "features/update/domain/repositories/version_config_repository.h"
#include "features/update/domain/update_settings.h"

// Reads the index and its digest from the update host, each over a plain client of its own
// (no interceptors: nothing of an organization's credentials goes to the update host), both
// with the settings' connect and receive waits.
class VersionConfigRepositoryImpl : public VersionConfigRepository {
public:
    explicit VersionConfigRepositoryImpl(UpdateSettings settings = {});

    QCoro::Task<QString> getVersionConfigSha() override;
    QCoro::Task<VersionConfigEntity> getVersionConfig() override;

private:
    QCoro::Task<QByteArray> fetch(HttpClient& client, QUrl url);

    UpdateSettings m_settings;
    std::unique_ptr<HttpClient> m_shaClient;
    std::unique_ptr<HttpClient> m_indexClient;
};
