#include "features/organizations/organizations_cubit.h"

#include "core/config/app_constants.h"

OrganizationsCubit::OrganizationsCubit(Dependencies dependencies, QObject* parent)
    : QObject(parent), m_dependencies(std::move(dependencies)) {
    m_state.selectedOrganizationId = AppConstants::selectedOrganizationId;
    m_dependencies.watchOrganizations->call().listen(
        this, [this](const QList<OrganizationEntity>& organizations) {
            OrganizationsState next = m_state;
            next.organizations = organizations;
            publish(std::move(next));
        });
}

void OrganizationsCubit::publish(OrganizationsState state) {
    m_state = std::move(state);
    Q_EMIT stateChanged(m_state);
}
