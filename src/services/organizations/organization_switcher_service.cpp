/*
 * Changes or clears the current organization in two places at once, the process-wide values and
 * the stored preferences. A switch first takes a snapshot of both, writes the new values and then
 * awaits the sign-in check, which thus already runs against the new organization. An exception on
 * the way puts the snapshot back.
 */
#include "services/organizations/organization_switcher_service.h"

#include <QString>

#include <optional>

#include "core/config/app_constants.h"
#include "services/preferences/preferences_store.h"

namespace {
const QString baseUrlKey = QStringLiteral("baseUrl");
const QString selectedOrganizationKey = QStringLiteral("selectedOrganizationId");

// The current organization as the process and the preferences hold it.
struct CurrentOrganization {
    QString baseUrl;
    std::optional<qint64> id;
    // None records that the key was absent, and restore() then removes it again instead of storing
    // an empty value.
    std::optional<QString> storedBaseUrl;
    std::optional<qint64> storedId;

    static CurrentOrganization read(const PreferencesStore& preferences) {
        return {AppConstants::baseUrl, AppConstants::selectedOrganizationId,
                preferences.getString(baseUrlKey), preferences.getInt(selectedOrganizationKey)};
    }

    // Best effort: a write that fails here leaves that preference as the switch wrote it.
    void restore(PreferencesStore& preferences) const {
        // The process-wide values go back first, so a preference write that throws cannot keep
        // them from being restored.
        AppConstants::baseUrl = baseUrl;
        AppConstants::selectedOrganizationId = id;
        try {
            if (storedBaseUrl)
                preferences.setString(baseUrlKey, *storedBaseUrl);
            else
                preferences.remove(baseUrlKey);
            if (storedId)
                preferences.setInt(selectedOrganizationKey, *storedId);
            else
                preferences.remove(selectedOrganizationKey);
        } catch (const PreferencesWriteError&) {
        }
    }
};
}  // namespace

QCoro::Task<> OrganizationSwitcherService::selectOrganization(OrganizationEntity organization) {
    // Both outlive this object while the re-check runs.
    const auto preferences = m_preferences;
    const RefreshAuthorization refresh = m_refreshAuthorization;
    const CurrentOrganization previous = CurrentOrganization::read(*preferences);
    const QString address = organization.baseUrl.trimmed();
    AppConstants::baseUrl = address;
    AppConstants::selectedOrganizationId = organization.id;
    try {
        preferences->setString(baseUrlKey, address);
        preferences->setInt(selectedOrganizationKey, organization.id);
        if (refresh) {
            QCoro::Task<> refreshing = refresh();
            co_await refreshing;
        }
    } catch (...) {
        previous.restore(*preferences);
        throw;
    }
}

QCoro::Task<> OrganizationSwitcherService::clearSelection() {
    const auto preferences = m_preferences;
    const RefreshAuthorization refresh = m_refreshAuthorization;
    AppConstants::baseUrl.clear();
    AppConstants::selectedOrganizationId.reset();
    // A removal that throws ends the task here, with the process-wide values already cleared and
    // the sign-in check not run.
    preferences->remove(baseUrlKey);
    preferences->remove(selectedOrganizationKey);
    if (refresh) {
        QCoro::Task<> refreshing = refresh();
        co_await refreshing;
    }
}
