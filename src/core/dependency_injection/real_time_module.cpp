/*
 * Builds the real-time factories for the locator and defers the token storage lookup until a
 * credential is rejected.
 */
#include "core/dependency_injection/real_time_module.h"

#include "core/dependency_injection/service_locator.h"
#include "core/utils/app_logger.h"
#include "features/authentication/domain/rejected_credential_logout.h"
#include "services/real_time/per_organization_http_client_factory.h"
#include "services/real_time/real_time_repository_factory.h"
#include "services/token_storage/token_storage.h"

// Each call makes a new factory; sharing one is up to the caller.
std::shared_ptr<RealTimeRepositoryFactory> RealTimeModule::realTimeRepositoryFactory() const {
    return std::make_shared<RealTimeRepositoryFactory>();
}

std::shared_ptr<PerOrganizationHttpClientFactory> RealTimeModule::perOrganizationHttpClientFactory(
    ServiceLocator& locator) {
    // Only the first call builds; later calls return the same object and ignore their locator
    // argument.
    if (!m_clients) {
        // The credential store is registered later; it is looked up when a rejection comes.
        RejectedCredentialLookup onRejected =
            [&locator]() -> std::shared_ptr<RejectedCredentialHandler> {
            // The locator is captured by reference, so it must outlive the callback.
            return std::make_shared<RejectedCredentialLogout>(locator.get<TokenStorage>());
        };
        // Unlike the token storage, the logger must be resolvable now.
        m_clients = std::make_shared<PerOrganizationHttpClientFactory>(locator.get<AppLogger>(),
                                                                       std::move(onRejected));
    }
    return m_clients;
}
