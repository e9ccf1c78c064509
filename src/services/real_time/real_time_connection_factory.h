/*
 * Separates the code that needs event-queue use cases from the way their repositories are built.
 * Callers work with the abstract factory and pass a server address; the implementation joins the
 * token storage, the client factory and the repository factory to serve it. Use cases obtained for
 * the same address share one repository.
 */
#pragma once

#include <QHash>
#include <QString>

#include <memory>

#include "domain/real_time_events/use_cases/real_time_events_use_cases.h"

// Forward declarations are enough, as the header only holds and passes shared pointers to these
// types.
class PerOrganizationHttpClientFactory;
class RealTimeRepositoryFactory;
class TokenStorage;

// Hands out the event-queue use cases of one organization's server.
class RealTimeConnectionFactory {
public:
    // Virtual, so that an implementation can be destroyed through a pointer to this interface.
    virtual ~RealTimeConnectionFactory() = default;
    virtual std::shared_ptr<RegisterQueueUseCase> createRegisterQueueUseCase(
        const QString& baseUrl) = 0;
    virtual std::shared_ptr<GetEventsByQueueIdUseCase> createGetEventsByQueueIdUseCase(
        const QString& baseUrl) = 0;
    virtual std::shared_ptr<DeleteQueueUseCase> createDeleteQueueUseCase(
        const QString& baseUrl) = 0;
};

// One HTTP client and one repository per server address (the exact text), built on first use
// and kept for the life of the program.
class RealTimeConnectionFactoryImpl : public RealTimeConnectionFactory {
public:
    RealTimeConnectionFactoryImpl(std::shared_ptr<TokenStorage> storage,
                                  std::shared_ptr<PerOrganizationHttpClientFactory> clients,
                                  std::shared_ptr<RealTimeRepositoryFactory> repositories);

    std::shared_ptr<RegisterQueueUseCase> createRegisterQueueUseCase(
        const QString& baseUrl) override;
    std::shared_ptr<GetEventsByQueueIdUseCase> createGetEventsByQueueIdUseCase(
        const QString& baseUrl) override;
    std::shared_ptr<DeleteQueueUseCase> createDeleteQueueUseCase(const QString& baseUrl) override;

private:
    std::shared_ptr<RealTimeEventsRepository> getOrCreateRepository(const QString& baseUrl);
    std::shared_ptr<RealTimeEventsRepository> buildRepository(const QString& baseUrl) const;

    std::shared_ptr<TokenStorage> m_storage;
    std::shared_ptr<PerOrganizationHttpClientFactory> m_clients;
    std::shared_ptr<RealTimeRepositoryFactory> m_repositories;
    // Entries are added and not removed, so a repository outlives the use cases made from it.
    QHash<QString, std::shared_ptr<RealTimeEventsRepository>> m_cache;
};
