#pragma once

#include <QHash>
#include <QString>

#include <functional>
#include <memory>

#include "domain/users/use_cases/presence_targets.h"

class MultiPollingService;
class PerOrganizationHttpClientFactory;
class TokenStorage;

// The organizations with an active live connection in the hub, each reported to through a
// client bound to its own server and credentials (built once per address).
class HubPresenceTargets : public PresenceTargets {
public:
    // The hub is looked up at the first report, so the hub is not created before it is needed.
    HubPresenceTargets(std::function<std::shared_ptr<MultiPollingService>()> hub,
                       std::shared_ptr<PerOrganizationHttpClientFactory> clients,
                       std::shared_ptr<TokenStorage> storage);

    QList<Target> targets(std::optional<qint64> selectedOrganizationId) override;

private:
    std::shared_ptr<UpdatePresenceUseCase> useCaseFor(const QString& baseUrl);

    std::function<std::shared_ptr<MultiPollingService>()> m_hub;
    std::shared_ptr<PerOrganizationHttpClientFactory> m_clients;
    std::shared_ptr<TokenStorage> m_storage;
    QHash<QString, std::shared_ptr<UpdatePresenceUseCase>> m_cache;
};
