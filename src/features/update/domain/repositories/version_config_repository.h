#pragma once

#include <QString>

#include <QCoroTask>

#include "features/update/domain/entities/version_config_entity.h"

// The vendor's update index and its published digest.
class VersionConfigRepository {
public:
    virtual ~VersionConfigRepository() = default;

    // The digest file's text as published.
    virtual QCoro::Task<QString> getVersionConfigSha() = 0;
    // The index, read strictly, with `sha` set to the digest of the bytes received.
    virtual QCoro::Task<VersionConfigEntity> getVersionConfig() = 0;
};
