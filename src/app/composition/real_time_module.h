#pragma once

#include <memory>

class PerOrganizationHttpClientFactory;
class RealTimeRepositoryFactory;
class ServiceLocator;

// How the registry builds the factories behind the live connections. One is made per filling
// of the registry, beside the core module.
class RealTimeModule {
public:
    std::shared_ptr<RealTimeRepositoryFactory> realTimeRepositoryFactory() const;
    // Always the same instance. Its clients write into the application log, and a credential
    // their server rejects is deleted for that server, as the main client does.
    std::shared_ptr<PerOrganizationHttpClientFactory> perOrganizationHttpClientFactory(
        ServiceLocator& locator);

private:
    std::shared_ptr<PerOrganizationHttpClientFactory> m_clients;
};
