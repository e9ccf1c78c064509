#include "core/dependency_injection/injection.h"

#include "core/config/app_constants.h"
#include "core/dependency_injection/service_locator.h"
#include "core/dependency_injection/service_registrations.h"
#include "features/messenger/messenger_cubit.h"
#include "services/preferences/preferences_store.h"

namespace {
// A type registered at the end: once it is registered, set-up has run.
using SetUpMarker = MessengerCubit;
}  // namespace

QCoro::Task<> ensureDependenciesInitialized(ServiceLocator& locator) {
    co_await AppConstants::init(*PreferencesStore::shared());
    if (locator.isRegistered<SetUpMarker>()) co_return;
    co_await configureDependencies(locator);
}

QCoro::Task<> configureDependencies(ServiceLocator& locator) {
    co_await ServiceRegistrations::init(locator);
}
