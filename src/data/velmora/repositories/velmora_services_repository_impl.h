/*
 * Implements the domain's services repository over a shared data source.
 */
#pragma once

#include <memory>

#include "domain/velmora/repositories/velmora_services_repository.h"

/* The forward declaration is enough because the class holds just a shared_ptr to this type; the
   .cpp includes the full definition. */
class VelmoraServicesDataSource;

class VelmoraServicesRepositoryImpl : public VelmoraServicesRepository {
public:
    explicit VelmoraServicesRepositoryImpl(std::shared_ptr<VelmoraServicesDataSource> dataSource);

    QCoro::Task<QList<VelmoraServiceEntity>> getServices() override;

private:
    std::shared_ptr<VelmoraServicesDataSource> m_dataSource;
};
