#pragma once

#include <QCoroTask>

class ServiceLocator;

// Set-up's entry: reloads the process-wide constants, then fills the registry unless it is
// filled already (it is filled at most once per process; a second call leaves it as it is).
QCoro::Task<> ensureDependenciesInitialized(ServiceLocator& locator);

// Makes every registration and builds the singletons that set-up creates.
QCoro::Task<> configureDependencies(ServiceLocator& locator);
