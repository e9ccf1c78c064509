#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

#include "core/utils/ordered_id_set.h"
#include "domain/organizations/entities/organization_entity.h"
#include "domain/organizations/organizations_use_cases.h"
#include "domain/real_time_events/entities/event_entity.h"
#include "features/organizations/organizations_state.h"
#include "services/notifications/organizations_access.h"

class MultiPollingService;
class OrganizationSwitcherService;
class PreferencesStore;
class ProfileCubit;
class TokenStorage;

// The app-wide holder of the organizations: follows the stored list, keeps which one is selected
// and each one's unread message ids (its badge), and selects, adds and removes organizations.
// Unread ids and the own user are kept per organization: message ids are unique on one server
// only, so events of one organization never touch another's badge.
class OrganizationsCubit : public QObject, public OrganizationsAccess {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("provided by the root view")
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
        // Removing an organization deletes its stored credentials.
        std::shared_ptr<TokenStorage> tokenStorage;
    };

    explicit OrganizationsCubit(Dependencies dependencies, QObject* parent = nullptr);
    ~OrganizationsCubit() override;

    const OrganizationsState& state() const { return m_state; }

    QList<OrganizationEntity> organizations() const override { return m_state.organizations; }
    // Another organization than the selected one: makes it current for the process (address,
    // credentials, sign-in check), then publishes its id and reloads the own profile. A failed
    // switch leaves everything on the previous organization. Never fails.
    QCoro::Task<> selectOrganization(OrganizationEntity organization) override;
    // Fetches the server's public settings and stores the organization under the normal form of
    // the address (an existing row of that address is updated); when no organization is
    // selected, selects it. Never fails; a failure is logged.
    QCoro::Task<> addOrganization(QString address);
    // Switches to another organization first when it was selected, then deletes the row, the
    // stored selection, the live connection and the stored credentials; after the last one no
    // organization is current and the sign-in ends. Never fails; the first failing step ends it.
    QCoro::Task<> removeOrganization(qint64 id);
    void close();

    // For the views: the same operations, started and left to finish.
    Q_INVOKABLE void selectOrganizationById(qint64 id);
    Q_INVOKABLE void addOrganizationAt(const QString& address);
    Q_INVOKABLE void removeOrganizationById(qint64 id);

Q_SIGNALS:
    void stateChanged(const OrganizationsState& state);

private:
    void publish(OrganizationsState state);
    void onOrganizationsUpdated(const QList<OrganizationEntity>& organizations);
    void onMessageEvents(const MessageEventEntity& event);
    void onMessageFlagsEvents(const UpdateMessageFlagsEventEntity& event);
    void onProfileStateChanged();
    // The list with each organization's badge set to the kept unread ids.
    QList<OrganizationEntity> withBadges(QList<OrganizationEntity> organizations) const;

    Dependencies m_dependencies;
    OrganizationsState m_state;
    // Unread ids per organization id: they outlive a new list from the table (a queue
    // registration rewrites the row), which carries only the stored sets.
    QHash<qint64, OrderedIdSet> m_unread;
    // The own user id per organization id, as the profile loaded it.
    QHash<qint64, qint64> m_ownUserIds;
    QList<QMetaObject::Connection> m_subscriptions;
    // Context of the stored list's subscription, which ends with it.
    QObject* m_listSubscription = nullptr;
};
