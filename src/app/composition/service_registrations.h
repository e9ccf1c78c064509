#pragma once

#include <QCoroTask>

class ServiceLocator;

// Fills the registry with every service, data source, data-access object, repository, use case
// and app-wide state holder, in a fixed order: each registration comes after those whose types
// its construction resolves, so the singletons built here (the log state holder, and the last
// registration's) find all they need. The only wait is the preferences store.
struct ServiceRegistrations {
    static QCoro::Task<ServiceLocator*> init(ServiceLocator& locator);
};
