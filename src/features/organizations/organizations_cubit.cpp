#include "features/organizations/organizations_cubit.h"

#include <QPointer>

#include "core/enums/message_flag.h"
#include "core/enums/update_message_flags_op.h"
#include "core/utils/async_guard.h"
#include "core/utils/helpers.h"
#include "features/profile/profile_cubit.h"
#include "services/organizations/organization_switcher_service.h"
#include "services/preferences/preferences_store.h"
#include "services/real_time/multi_polling_service.h"
#include "services/token_storage/token_storage.h"

#include "core/config/app_constants.h"

namespace {
// Whether the keyring holds a usable credential of the server: an API key, or a web session
// with its CSRF token. One that cannot be read counts as none.
QCoro::Task<bool> hasCredentials(std::shared_ptr<TokenStorage> storage, QString baseUrl) {
    const auto filled = [](const std::optional<QString>& value) {
        return value && !value->isEmpty();
    };
    try {
        if (filled(co_await storage->getToken(baseUrl))) co_return true;
        const std::optional<QString> session = co_await storage->getSessionId(baseUrl);
        const std::optional<QString> csrf = co_await storage->getCsrftoken(baseUrl);
        co_return filled(session) && filled(csrf);
    } catch (...) {
        inspectError(std::current_exception(), "OrganizationsCubit.hasCredentials");
        co_return false;
    }
}
}  // namespace

OrganizationsCubit::OrganizationsCubit(Dependencies dependencies, QObject* parent)
    : QObject(parent), m_dependencies(std::move(dependencies)) {
    m_listSubscription = new QObject(this);
    m_dependencies.watchOrganizations->call().listen(
        m_listSubscription, [this](const QList<OrganizationEntity>& organizations) {
            onOrganizationsUpdated(organizations);
        });
    RealTimeService* events = m_dependencies.multiPollingService->events().get();
    m_subscriptions << connect(events, &RealTimeService::messageEventsStream, this,
                               &OrganizationsCubit::onMessageEvents);
    m_subscriptions << connect(events, &RealTimeService::messageFlagsEventsStream, this,
                               &OrganizationsCubit::onMessageFlagsEvents);
    ProfileCubit* profile = m_dependencies.profileCubit.get();
    m_subscriptions << connect(profile, &ProfileCubit::stateChanged, this,
                               &OrganizationsCubit::onProfileStateChanged);
    onProfileStateChanged();
}

OrganizationsCubit::~OrganizationsCubit() {
    close();
}

void OrganizationsCubit::close() {
    for (const auto& subscription : std::as_const(m_subscriptions)) disconnect(subscription);
    m_subscriptions.clear();
    delete m_listSubscription;
    m_listSubscription = nullptr;
}

void OrganizationsCubit::publish(OrganizationsState state) {
    m_state = std::move(state);
    Q_EMIT stateChanged(m_state);
}

QList<OrganizationEntity> OrganizationsCubit::withBadges(
    QList<OrganizationEntity> organizations) const {
    for (OrganizationEntity& organization : organizations) {
        const auto kept = m_unread.constFind(organization.id);
        if (kept != m_unread.cend()) organization.unreadMessages = *kept;
    }
    return organizations;
}

void OrganizationsCubit::onOrganizationsUpdated(const QList<OrganizationEntity>& organizations) {
    std::optional<qint64> candidate = m_state.selectedOrganizationId;
    if (!candidate) candidate = AppConstants::selectedOrganizationId;
    if (candidate) {
        const bool listed = std::any_of(
            organizations.cbegin(), organizations.cend(),
            [&](const OrganizationEntity& organization) { return organization.id == *candidate; });
        if (!listed) {
            candidate = organizations.isEmpty() ? std::nullopt
                                                : std::optional<qint64>(organizations.first().id);
        }
    }
    // Badges of listed organizations carry on (a stored set adds to them); others are dropped.
    QHash<qint64, OrderedIdSet> unread;
    for (const OrganizationEntity& organization : organizations) {
        OrderedIdSet ids = m_unread.value(organization.id);
        for (qint64 id : organization.unreadMessages) ids.insert(id);
        unread.insert(organization.id, std::move(ids));
    }
    m_unread = std::move(unread);
    OrganizationsState next = m_state;
    next.organizations = withBadges(organizations);
    next.selectedOrganizationId = candidate;
    next.loaded = true;
    publish(std::move(next));
}

void OrganizationsCubit::onProfileStateChanged() {
    const std::optional<OwnUser> own = m_dependencies.profileCubit->ownUser();
    if (!own) {
        // A profile cleared after a failed load: its user no longer stands for the selection.
        if (m_state.selfUser && !m_dependencies.profileCubit->state().user) {
            OrganizationsState next = m_state;
            next.selfUser.reset();
            publish(std::move(next));
        }
        return;
    }
    m_ownUserIds.insert(own->organizationId, own->user.userId);
    if (m_state.selfUser && m_state.selfUser->userId == own->user.userId) return;
    OrganizationsState next = m_state;
    next.selfUser = own->user;
    publish(std::move(next));
}

void OrganizationsCubit::onMessageEvents(const MessageEventEntity& event) {
    const auto own = m_ownUserIds.constFind(event.organizationId);
    if (own != m_ownUserIds.cend() && *own == event.message.senderId) return;
    // Read already when it arrives (sent by the user from another device, say).
    if (event.flags.contains(QStringLiteral("read"))) return;
    if (!m_state.organization(event.organizationId)) return;
    m_unread[event.organizationId].insert(event.message.id);
    OrganizationsState next = m_state;
    next.organizations = withBadges(m_state.organizations);
    publish(std::move(next));
}

void OrganizationsCubit::onMessageFlagsEvents(const UpdateMessageFlagsEventEntity& event) {
    if (event.flag == MessageFlag::read && event.op == UpdateMessageFlagsOp::add) {
        const auto found = m_unread.find(event.organizationId);
        if (found != m_unread.end()) {
            if (event.all) {
                *found = OrderedIdSet();
            } else {
                for (qint64 id : event.messages) found->remove(id);
            }
        }
    }
    OrganizationsState next = m_state;
    next.organizations = withBadges(m_state.organizations);
    publish(std::move(next));
}

QCoro::Task<> OrganizationsCubit::selectOrganization(OrganizationEntity organization) {
    if (m_state.selectedOrganizationId == organization.id) co_return;
    QPointer<OrganizationsCubit> self(this);
    const auto switcher = m_dependencies.organizationSwitcher;
    const auto profile = m_dependencies.profileCubit;
    const auto tokenStorage = m_dependencies.tokenStorage;
    const qint64 id = organization.id;
    const QString baseUrl = organization.baseUrl;
    try {
        // The process follows the new organization before anyone hears of it, so listeners
        // that reload on the new id reach its server with its credentials.
        QCoro::Task<> switching = switcher->selectOrganization(std::move(organization));
        co_await switching;
    } catch (...) {
        inspectError(std::current_exception(), "OrganizationsCubit.selectOrganization");
        co_return;
    }
    if (!self) co_return;
    OrganizationsState next = self->m_state;
    next.selectedOrganizationId = id;
    self->publish(std::move(next));
    // Signed out there, the sign-in form shows next: its user is asked for after sign-in.
    if (tokenStorage && !co_await hasCredentials(tokenStorage, baseUrl)) {
        profile->forgetOwnUser();
        co_return;
    }
    QCoro::Task<> loading = profile->getOwnUser();
    co_await loading;
}

QCoro::Task<> OrganizationsCubit::addOrganization(QString address) {
    QPointer<OrganizationsCubit> self(this);
    const Dependencies d = m_dependencies;
    const QString baseUrl = normalizeServerAddress(address);
    try {
        const ServerSettingsEntity settings = co_await d.getOrganizationSettings->call(baseUrl);
        OrganizationRequestEntity request;
        request.name = settings.realmName;
        request.icon = settings.realmIcon;
        request.baseUrl = baseUrl;
        const OrganizationEntity added = co_await d.addOrganization->call(request);
        // With nothing selected (the last organization was removed) the sign-in form has no
        // server to sign in to: the added one becomes current. A selection stays as it is.
        if (self && !self->m_state.selectedOrganizationId &&
            !AppConstants::selectedOrganizationId) {
            QCoro::Task<> selecting = self->selectOrganization(added);
            co_await selecting;
        }
    } catch (...) {
        inspectError(std::current_exception(), "OrganizationsCubit.addOrganization");
    }
}

QCoro::Task<> OrganizationsCubit::removeOrganization(qint64 id) {
    QPointer<OrganizationsCubit> self(this);
    const Dependencies d = m_dependencies;
    const std::optional<OrganizationEntity> removed = m_state.organization(id);
    const bool last = removed && m_state.organizations.size() == 1;
    std::optional<OrganizationEntity> next;
    if (m_state.organizations.size() >= 2) {
        for (const OrganizationEntity& organization : std::as_const(m_state.organizations)) {
            if (organization.id != id) {
                next = organization;
                break;
            }
        }
    }
    try {
        if (next) {
            QCoro::Task<> switching = selectOrganization(*next);
            co_await switching;
            // Still on the removed one: the switch failed, and the organization stays.
            if (!self || self->m_state.selectedOrganizationId == id) co_return;
        }
        co_await d.removeOrganization->call(id);
        d.preferences->remove(QStringLiteral("selectedOrganizationId"));
        co_await d.multiPollingService->closeConnection(id);
        if (removed && d.tokenStorage) {
            const QString baseUrl = removed->baseUrl;
            co_await d.tokenStorage->deleteToken(baseUrl);
            co_await d.tokenStorage->deleteSessionId(baseUrl);
            co_await d.tokenStorage->deleteCsrfToken(baseUrl);
        }
        // Nothing is left to be signed in to: the shell shows the sign-in view.
        if (last) co_await d.organizationSwitcher->clearSelection();
    } catch (...) {
        inspectError(std::current_exception(), "OrganizationsCubit.removeOrganization");
    }
}

void OrganizationsCubit::selectOrganizationById(qint64 id) {
    const std::optional<OrganizationEntity> organization = m_state.organization(id);
    if (organization)
        fireAndForget(selectOrganization(*organization), "OrganizationsCubit.selectOrganization");
}

void OrganizationsCubit::addOrganizationAt(const QString& address) {
    fireAndForget(addOrganization(address), "OrganizationsCubit.addOrganization");
}

void OrganizationsCubit::removeOrganizationById(qint64 id) {
    fireAndForget(removeOrganization(id), "OrganizationsCubit.removeOrganization");
}
