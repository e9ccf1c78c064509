#pragma once

#include <QList>

#include <QCoroTask>

#include "domain/organizations/entities/organization_entity.h"

// What notifications need of the organizations state holder: the stored organizations and
// switching to one of them.
class OrganizationsAccess {
public:
    virtual ~OrganizationsAccess() = default;

    // The stored organizations, in order.
    virtual QList<OrganizationEntity> organizations() const = 0;
    // Makes the organization current and completes when the switch has finished (the process-
    // wide address and id, a fresh sign-in check, the own profile reloaded).
    virtual QCoro::Task<> selectOrganization(OrganizationEntity organization) = 0;
};
