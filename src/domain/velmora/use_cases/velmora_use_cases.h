#pragma once

#include <QList>

#include <QCoroTask>

#include <memory>

#include "domain/velmora/repositories/velmora_services_repository.h"

class GetServicesUseCase {
public:
    explicit GetServicesUseCase(std::shared_ptr<VelmoraServicesRepository> repository)
        : m_repository(std::move(repository)) {}

    QCoro::Task<QList<VelmoraServiceEntity>> call() {
        // The frame keeps the repository, not this use case, alive across the wait.
        const auto repository = m_repository;
        co_return co_await repository->getServices();
    }

private:
    std::shared_ptr<VelmoraServicesRepository> m_repository;
};

// Registered for the services page; it has no operation yet.
class GetServiceByIdUseCase {
public:
    explicit GetServiceByIdUseCase(std::shared_ptr<VelmoraServicesRepository> repository)
        : m_repository(std::move(repository)) {}

private:
    std::shared_ptr<VelmoraServicesRepository> m_repository;
};
