/*
 * Points the shared preferences at a test's own folder and clears the current server and
 * organization; selecting a server updates both store and constant.
 */
#include "test_environment.h"

#include "core/config/app_constants.h"
#include "services/preferences/preferences_store.h"

TestEnvironment::TestEnvironment() {
    // m_dir already exists here, as members are constructed before the body runs.
    PreferencesStore::resetShared(m_dir.filePath(QStringLiteral("preferences.ini")));
    AppConstants::baseUrl.clear();
    AppConstants::selectedOrganizationId.reset();
}

void TestEnvironment::selectServer(const QString& baseUrl) {
    PreferencesStore::shared()->setString(QStringLiteral("baseUrl"), baseUrl);
    AppConstants::baseUrl = baseUrl.trimmed();
}
