#include "features/organizations/organizations_cubit.h"

#include <QPointer>

#include "core/config/app_constants.h"
#include "services/organizations/organization_switcher_service.h"

OrganizationsCubit::OrganizationsCubit(Dependencies dependencies, QObject* parent)
    : QObject(parent), m_dependencies(std::move(dependencies)) {
    m_state.selectedOrganizationId = AppConstants::selectedOrganizationId;
    m_dependencies.watchOrganizations->call().listen(
        this, [this](const QList<OrganizationEntity>& organizations) {
            OrganizationsState next = m_state;
            next.organizations = organizations;
            next.loaded = true;
            publish(std::move(next));
        });
}

void OrganizationsCubit::publish(OrganizationsState state) {
    m_state = std::move(state);
    Q_EMIT stateChanged(m_state);
}

QCoro::Task<> OrganizationsCubit::selectOrganization(OrganizationEntity organization) {
    if (m_state.selectedOrganizationId == organization.id) co_return;
    QPointer<OrganizationsCubit> self(this);
    const std::optional<qint64> previous = m_state.selectedOrganizationId;
    OrganizationsState next = m_state;
    next.selectedOrganizationId = organization.id;
    publish(std::move(next));
    const auto switcher = m_dependencies.organizationSwitcher;
    try {
        co_await switcher->switchTo(std::move(organization));
    } catch (...) {
        if (self) {
            OrganizationsState restored = self->m_state;
            restored.selectedOrganizationId = previous;
            self->publish(std::move(restored));
        }
        throw;
    }
}
