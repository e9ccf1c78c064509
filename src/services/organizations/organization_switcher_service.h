#pragma once

#include <QCoroTask>

#include <memory>

#include "domain/organizations/entities/organization_entity.h"

class PreferencesStore;

// Provisional stand-in for the organization switch: it makes the organization current (the
// process-wide address and id, both stored as preferences). The accounts feature adds the
// fresh sign-in check.
class OrganizationSwitcherService {
public:
    explicit OrganizationSwitcherService(std::shared_ptr<PreferencesStore> preferences)
        : m_preferences(std::move(preferences)) {}

    // A failed write (PreferencesWriteError) fails it with the constants unchanged.
    QCoro::Task<> switchTo(OrganizationEntity organization);

private:
    std::shared_ptr<PreferencesStore> m_preferences;
};
