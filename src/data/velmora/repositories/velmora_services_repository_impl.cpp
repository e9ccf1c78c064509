/*
 * Passes the services request on to the data source; entities and exceptions come back unchanged.
 */
#include "data/velmora/repositories/velmora_services_repository_impl.h"

#include "data/velmora/data_sources/velmora_services_data_source.h"

VelmoraServicesRepositoryImpl::VelmoraServicesRepositoryImpl(
    std::shared_ptr<VelmoraServicesDataSource> dataSource)
    : m_dataSource(std::move(dataSource)) {}

QCoro::Task<QList<VelmoraServiceEntity>> VelmoraServicesRepositoryImpl::getServices() {
    // This local owner keeps the data source alive while the call is suspended, even if the
    // repository is destroyed meanwhile.
    const auto dataSource = m_dataSource;
    co_return co_await dataSource->getServices();
}
