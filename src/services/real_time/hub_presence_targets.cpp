/*
 * Lists where presence is to be reported besides the selected organization: it walks the hub's
 * connections, skips those not active, and pairs each remaining organization id with a use case
 * for its server. Use cases are cached by base URL, so repeated reports reuse one HTTP client per
 * address.
 */
#include "services/real_time/hub_presence_targets.h"

#include "core/http/http_client.h"
#include "core/http_interceptors/enum_interceptor.h"
#include "data/users/data_sources/users_remote_data_source_impl.h"
#include "data/users/repositories/users_repository_impl.h"
#include "domain/users/use_cases/users_use_cases.h"
#include "services/real_time/multi_polling_service.h"
#include "services/real_time/per_organization_http_client_factory.h"

HubPresenceTargets::HubPresenceTargets(std::function<std::shared_ptr<MultiPollingService>()> hub,
                                       std::shared_ptr<PerOrganizationHttpClientFactory> clients,
                                       std::shared_ptr<TokenStorage> storage)
    : m_hub(std::move(hub)), m_clients(std::move(clients)), m_storage(std::move(storage)) {}

QList<PresenceTargets::Target> HubPresenceTargets::targets(
    std::optional<qint64> selectedOrganizationId) {
    QList<Target> targets;
    const auto hub = m_hub();
    for (const auto& connection : hub->connections()) {
        if (!connection->isActive()) continue;
        // With active connections 1, 2 and 3 and 2 selected, the targets are 1 and 3; with nothing
        // selected, all three.
        if (selectedOrganizationId && connection->organizationId() == *selectedOrganizationId)
            continue;
        Target target;
        target.organizationId = connection->organizationId();
        target.updatePresence = useCaseFor(connection->baseUrl());
        targets.append(target);
    }
    return targets;
}

std::shared_ptr<UpdatePresenceUseCase> HubPresenceTargets::useCaseFor(const QString& baseUrl) {
    // A hit returns before a client is built, so the interceptor below is added once per cached
    // address. Entries stay for the life of this object.
    auto found = m_cache.constFind(baseUrl);
    if (found != m_cache.cend()) return *found;
    const auto client = m_clients->build(baseUrl, m_storage);
    // The queue clients send no enumerations; a presence report sends its status by name.
    client->addInterceptor(std::make_shared<EnumInterceptor>());
    auto useCase = std::make_shared<UpdatePresenceUseCase>(
        std::make_shared<UsersRepositoryImpl>(std::make_shared<UsersRemoteDataSourceImpl>(client)));
    m_cache.insert(baseUrl, useCase);
    return useCase;
}
