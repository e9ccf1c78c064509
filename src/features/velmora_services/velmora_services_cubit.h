#pragma once

#include <QObject>

#include <memory>

#include "domain/velmora/use_cases/velmora_use_cases.h"

// Provisional stand-in for the services page's state holder: what it is built from.
class VelmoraServicesCubit : public QObject {
    Q_OBJECT

public:
    explicit VelmoraServicesCubit(std::shared_ptr<GetServicesUseCase> getServices)
        : m_getServices(std::move(getServices)) {}

private:
    std::shared_ptr<GetServicesUseCase> m_getServices;
};
