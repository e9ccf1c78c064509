/*
 * Wraps a server's event repository in a new use-case object at each call, while the repository
 * and the HTTP client beneath it are shared through a cache keyed by address. The first request
 * for an address builds both, whichever use case it is for.
 */
#include "services/real_time/real_time_connection_factory.h"

#include "services/real_time/per_organization_http_client_factory.h"
#include "services/real_time/real_time_repository_factory.h"

RealTimeConnectionFactoryImpl::RealTimeConnectionFactoryImpl(
    std::shared_ptr<TokenStorage> storage,
    std::shared_ptr<PerOrganizationHttpClientFactory> clients,
    std::shared_ptr<RealTimeRepositoryFactory> repositories)
    : m_storage(std::move(storage))
    , m_clients(std::move(clients))
    , m_repositories(std::move(repositories)) {}

std::shared_ptr<RegisterQueueUseCase> RealTimeConnectionFactoryImpl::createRegisterQueueUseCase(
    const QString& baseUrl) {
    return std::make_shared<RegisterQueueUseCase>(getOrCreateRepository(baseUrl));
}

std::shared_ptr<GetEventsByQueueIdUseCase>
RealTimeConnectionFactoryImpl::createGetEventsByQueueIdUseCase(const QString& baseUrl) {
    return std::make_shared<GetEventsByQueueIdUseCase>(getOrCreateRepository(baseUrl));
}

std::shared_ptr<DeleteQueueUseCase> RealTimeConnectionFactoryImpl::createDeleteQueueUseCase(
    const QString& baseUrl) {
    return std::make_shared<DeleteQueueUseCase>(getOrCreateRepository(baseUrl));
}

std::shared_ptr<RealTimeEventsRepository> RealTimeConnectionFactoryImpl::getOrCreateRepository(
    const QString& baseUrl) {
    // operator[] inserts a null pointer for an unknown address, and the next line fills it. The
    // reference stays valid because buildRepository does not touch the cache; if building throws,
    // the null entry stays and the next call tries again.
    auto& repository = m_cache[baseUrl];
    if (!repository) repository = buildRepository(baseUrl);
    return repository;
}

std::shared_ptr<RealTimeEventsRepository> RealTimeConnectionFactoryImpl::buildRepository(
    const QString& baseUrl) const {
    return m_repositories->create(m_clients->build(baseUrl, m_storage));
}
