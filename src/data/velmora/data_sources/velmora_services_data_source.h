#pragma once

#include <QList>

#include <QCoroTask>

#include <memory>

#include "data/velmora/velmora_client_provider.h"
#include "domain/velmora/entities/velmora_service_entity.h"

class HttpClient;

class VelmoraServicesDataSource {
public:
    virtual ~VelmoraServicesDataSource() = default;
    virtual QCoro::Task<QList<VelmoraServiceEntity>> getServices() = 0;
};

// The services list of the vendor API of the server selected at the moment of the call.
class VelmoraServicesDataSourceImpl : public VelmoraServicesDataSource {
public:
    explicit VelmoraServicesDataSourceImpl(std::shared_ptr<HttpClient> http);

    QCoro::Task<QList<VelmoraServiceEntity>> getServices() override;

private:
    VelmoraClientProvider m_clients;
};
