#pragma once

#include <QList>

#include <QCoroTask>

#include "domain/velmora/entities/velmora_service_entity.h"

class VelmoraServicesRepository {
public:
    virtual ~VelmoraServicesRepository() = default;
    // The services of the selected organization's server, in the server's order.
    virtual QCoro::Task<QList<VelmoraServiceEntity>> getServices() = 0;
};
