#include "core/config/app_constants.h"

#include "services/preferences/preferences_store.h"

QCoro::Task<> AppConstants::init() {
    const auto preferences = PreferencesStore::shared();
    const QString stored = preferences->getString(QStringLiteral("baseUrl")).value_or(QString());
    baseUrl = stored.trimmed();
    appVersion = QStringLiteral(CORVALUND_VERSION "+" CORVALUND_BUILD_NUMBER);
    selectedOrganizationId = preferences->getInt(QStringLiteral("selectedOrganizationId"));
    co_return;
}
