/*
 * Works out whether the user is signed in to the selected organization. checkToken publishes a
 * pending state, picks an organization and makes it current in both the constants and the
 * preferences, then reads its credentials and publishes the result. State changes go through
 * `publish`, which also notifies listeners.
 */
#include "features/authentication/presentation/auth_cubit.h"

#include <QPointer>

#include "core/config/app_constants.h"
#include "services/preferences/preferences_store.h"

namespace {
const QString selectedOrganizationKey = QStringLiteral("selectedOrganizationId");
const QString baseUrlKey = QStringLiteral("baseUrl");

// The pending mark keeps its default of false, so a settled state ends the pending phase.
AuthState settled(bool authorized, QString error = {}) {
    AuthState state;
    state.isAuthorized = authorized;
    state.error = std::move(error);
    return state;
}

// With ids 3, 5 and 8, a selected 5 gives 5, while a selected 9 or no selection gives 3.
std::optional<OrganizationEntity> pick(const QList<OrganizationEntity>& organizations,
                                       std::optional<qint64> selectedId) {
    if (organizations.isEmpty()) return std::nullopt;
    for (const OrganizationEntity& organization : organizations) {
        if (selectedId && organization.id == *selectedId) return organization;
    }
    return organizations.first();
}

bool present(const std::optional<QString>& value) {
    return value && !value->isEmpty();
}
}  // namespace

AuthCubit::AuthCubit(Dependencies dependencies, QObject* parent)
    : QObject(parent), m_dependencies(std::move(dependencies)) {}

void AuthCubit::publish(AuthState state) {
    // Stored before the signal, so a slot that reads state() sees the new value.
    m_state = std::move(state);
    Q_EMIT stateChanged(m_state);
}

QCoro::Task<> AuthCubit::checkToken() {
    // Turns null if this object is destroyed during an await; members must not be touched after
    // the first one without checking it.
    QPointer<AuthCubit> self(this);
    // The use cases outlive this object while their requests run.
    const Dependencies d = m_dependencies;
    // Starts from the current state, so the earlier sign-in result and error stay visible while
    // the check runs.
    AuthState pending = m_state;
    pending.isPending = true;
    publish(pending);

    AuthState outcome;
    try {
        const QList<OrganizationEntity> organizations = co_await d.getAllOrganizations->call();
        const auto organization =
            pick(organizations, d.preferences->getInt(selectedOrganizationKey));
        if (!organization) {
            outcome = settled(false);
        } else {
            // Done before the credentials are read, so the selection stands even when a read
            // fails.
            AppConstants::baseUrl = organization->baseUrl;
            AppConstants::selectedOrganizationId = organization->id;
            d.preferences->setString(baseUrlKey, organization->baseUrl);
            d.preferences->setInt(selectedOrganizationKey, organization->id);
            const QString server = organization->baseUrl;
            const std::optional<QString> token = co_await d.getToken->call(server);
            const std::optional<QString> sessionId = co_await d.getSessionId->call(server);
            const std::optional<QString> csrfToken = co_await d.getCsrftoken->call(server);
            // An API key is enough by itself; a session id without a CSRF token is not.
            outcome = settled(present(token) || (present(sessionId) && present(csrfToken)));
        }
    } catch (const std::exception& e) {
        outcome = settled(false, QString::fromUtf8(e.what()));
    }
    // Outside the try block, so an exception from a listener is not taken for a failed check.
    if (self) self->publish(outcome);
}
