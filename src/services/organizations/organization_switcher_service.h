#pragma once

#include <QCoroTask>

#include <functional>
#include <memory>

#include "domain/organizations/entities/organization_entity.h"

class PreferencesStore;

// Makes one organization current for the whole process: the process-wide address and id, both
// stored as preferences (which the main HTTP client follows), then a fresh sign-in check of it.
class OrganizationSwitcherService {
public:
    // The sign-in re-check of the organization just made current; its failure fails the switch.
    using RefreshAuthorization = std::function<QCoro::Task<>()>;

    explicit OrganizationSwitcherService(std::shared_ptr<PreferencesStore> preferences,
                                         RefreshAuthorization refreshAuthorization = {})
        : m_preferences(std::move(preferences))
        , m_refreshAuthorization(std::move(refreshAuthorization)) {}

    // Completes once the organization is current and its sign-in re-checked. On any failure
    // (a preference write, the re-check) the previous address, id and both preferences are put
    // back before the failure is passed on, so requests keep going to the previous server.
    QCoro::Task<> selectOrganization(OrganizationEntity organization);
    // No organization is current any more (the last one was removed): the process-wide address
    // and id and both preferences go, then the sign-in is re-checked, which finds no server and
    // signs out. Passes on any failure.
    QCoro::Task<> clearSelection();

private:
    std::shared_ptr<PreferencesStore> m_preferences;
    RefreshAuthorization m_refreshAuthorization;
};
