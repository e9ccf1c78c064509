#pragma once

#include <QList>
#include <QObject>

#include <memory>
#include <optional>

#include "domain/organizations/entities/organization_entity.h"
#include "domain/organizations/organizations_use_cases.h"
#include "services/notifications/organizations_access.h"

class MultiPollingService;
class OrganizationSwitcherService;
class PreferencesStore;
class ProfileCubit;

struct OrganizationsState {
    Q_GADGET

public:
    // The stored organizations, in order.
    QList<OrganizationEntity> organizations;
    std::optional<qint64> selectedOrganizationId;
    // The stored list has been delivered at least once.
    bool loaded = false;
};

// Provisional stand-in for the organizations state holder: from its creation on it replaces
// its list by the stored organizations each time the database reports them, and it selects
// one. The organizations feature brings adding and removing, and the profile reload of a
// switch.
class OrganizationsCubit : public QObject, public OrganizationsAccess {
    Q_OBJECT
    Q_PROPERTY(OrganizationsState state READ state NOTIFY stateChanged)

public:
    struct Dependencies {
        std::shared_ptr<WatchOrganizationsUseCase> watchOrganizations;
        std::shared_ptr<AddOrganizationUseCase> addOrganization;
        std::shared_ptr<GetOrganizationSettingsUseCase> getOrganizationSettings;
        std::shared_ptr<RemoveOrganizationUseCase> removeOrganization;
        std::shared_ptr<OrganizationSwitcherService> organizationSwitcher;
        std::shared_ptr<MultiPollingService> multiPollingService;
        std::shared_ptr<ProfileCubit> profileCubit;
        std::shared_ptr<PreferencesStore> preferences;
    };

    explicit OrganizationsCubit(Dependencies dependencies, QObject* parent = nullptr);

    const OrganizationsState& state() const { return m_state; }

    QList<OrganizationEntity> organizations() const override { return m_state.organizations; }
    // With another id than the selected one: publishes it, waits for the switch, and restores
    // the previous id when the switch fails (and fails). The same id does nothing.
    QCoro::Task<> selectOrganization(OrganizationEntity organization) override;

Q_SIGNALS:
    void stateChanged(const OrganizationsState& state);

private:
    void publish(OrganizationsState state);

    Dependencies m_dependencies;
    OrganizationsState m_state;
};
