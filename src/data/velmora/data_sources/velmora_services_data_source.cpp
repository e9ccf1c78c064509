/*
 * Fetches the vendor's services list and converts each DTO to an entity in the order received; an
 * empty list stays empty.
 */
#include "data/velmora/data_sources/velmora_services_data_source.h"

#include "data/velmora/velmora_api_client.h"

VelmoraServicesDataSourceImpl::VelmoraServicesDataSourceImpl(std::shared_ptr<HttpClient> http)
    : m_clients(std::move(http)) {}

QCoro::Task<QList<VelmoraServiceEntity>> VelmoraServicesDataSourceImpl::getServices() {
    // This local owner keeps the client alive through the await, even if the provider replaces its
    // own meanwhile.
    const auto client = m_clients.client();
    const QList<VelmoraServiceDto> services = co_await client->getServices();
    QList<VelmoraServiceEntity> entities;
    entities.reserve(services.size());
    for (const VelmoraServiceDto& service : services) entities.append(service.toEntity());
    co_return entities;
}
