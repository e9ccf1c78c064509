#pragma once

#include <QString>

#include <QCoroTask>

#include <memory>

#include "features/update/domain/entities/version_config_entity.h"
#include "features/update/domain/repositories/version_config_repository.h"

// The published digest of the update index, as text. A failure goes to the inspection hook and
// is rethrown.
class GetVersionConfigShaUseCase {
public:
    explicit GetVersionConfigShaUseCase(std::shared_ptr<VersionConfigRepository> repository)
        : m_repository(std::move(repository)) {}

    QCoro::Task<QString> call();

private:
    std::shared_ptr<VersionConfigRepository> m_repository;
};

// The update index with the digest of its bytes.
class GetVersionConfigUseCase {
public:
    explicit GetVersionConfigUseCase(std::shared_ptr<VersionConfigRepository> repository)
        : m_repository(std::move(repository)) {}

    QCoro::Task<VersionConfigEntity> call() { return m_repository->getVersionConfig(); }

private:
    std::shared_ptr<VersionConfigRepository> m_repository;
};
