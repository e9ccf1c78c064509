/*
 * Fills the registry through ServiceRegistrations, with one registered service serving as the sign
 * that this has been done.
 */
#include "app/composition/injection.h"

#include "app/composition/service_registrations.h"
#include "core/config/app_constants.h"
#include "core/dependency_injection/service_locator.h"
#include "services/notifications/local_notifications_service.h"
#include "services/preferences/preferences_store.h"

namespace {
// The last registration but one: once it is registered, set-up has run.
using SetUpMarker = LocalNotificationsService;
}  // namespace

QCoro::Task<> ensureDependenciesInitialized(ServiceLocator& locator) {
    // Runs on every call, before the test below, so the constants are reloaded even when the
    // registry is already filled.
    co_await AppConstants::init(*PreferencesStore::shared());
    if (locator.isRegistered<SetUpMarker>()) co_return;
    co_await configureDependencies(locator);
}

QCoro::Task<> configureDependencies(ServiceLocator& locator) {
    co_await ServiceRegistrations::init(locator);
}
