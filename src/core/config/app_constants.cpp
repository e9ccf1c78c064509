/*
 * Fills the process-wide constants from the preferences and the build's version macros, without
 * awaiting anything.
 */
#include "core/config/app_constants.h"

#include "core/config/preferences_reader.h"

QCoro::Task<> AppConstants::init(const PreferencesReader& preferences) {
    const QString stored = preferences.getString(QStringLiteral("baseUrl")).value_or(QString());
    // A missing or blank address both end as "".
    baseUrl = stored.trimmed();
    appVersion = QStringLiteral(CORVALUND_VERSION "+" CORVALUND_BUILD_NUMBER);
    selectedOrganizationId = preferences.getInt(QStringLiteral("selectedOrganizationId"));
    co_return;
}
