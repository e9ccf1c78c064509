#pragma once

#include <QList>
#include <QObject>

#include <memory>
#include <optional>

#include "domain/organizations/entities/organization_entity.h"
#include "domain/organizations/organizations_use_cases.h"

class OrganizationSwitcherService;
class PreferencesStore;
class ProfileCubit;

struct OrganizationsState {
    Q_GADGET

public:
    // The stored organizations, in order.
    QList<OrganizationEntity> organizations;
    std::optional<qint64> selectedOrganizationId;
};

// Provisional stand-in for the organizations state holder: from its creation on it replaces
// its list by the stored organizations each time the database reports them. The organizations
// feature brings selecting, adding and removing.
class OrganizationsCubit : public QObject {
    Q_OBJECT
    Q_PROPERTY(OrganizationsState state READ state NOTIFY stateChanged)

public:
    struct Dependencies {
        std::shared_ptr<WatchOrganizationsUseCase> watchOrganizations;
        std::shared_ptr<AddOrganizationUseCase> addOrganization;
        std::shared_ptr<GetOrganizationSettingsUseCase> getOrganizationSettings;
        std::shared_ptr<RemoveOrganizationUseCase> removeOrganization;
        std::shared_ptr<OrganizationSwitcherService> organizationSwitcher;
        std::shared_ptr<ProfileCubit> profileCubit;
        std::shared_ptr<PreferencesStore> preferences;
    };

    explicit OrganizationsCubit(Dependencies dependencies, QObject* parent = nullptr);

    const OrganizationsState& state() const { return m_state; }

Q_SIGNALS:
    void stateChanged(const OrganizationsState& state);

private:
    void publish(OrganizationsState state);

    Dependencies m_dependencies;
    OrganizationsState m_state;
};
