#include "services/organizations/organization_switcher_service.h"

#include "core/config/app_constants.h"
#include "services/preferences/preferences_store.h"

QCoro::Task<> OrganizationSwitcherService::switchTo(OrganizationEntity organization) {
    m_preferences->setString(QStringLiteral("baseUrl"), organization.baseUrl);
    m_preferences->setInt(QStringLiteral("selectedOrganizationId"), organization.id);
    AppConstants::baseUrl = organization.baseUrl.trimmed();
    AppConstants::selectedOrganizationId = organization.id;
    co_return;
}
