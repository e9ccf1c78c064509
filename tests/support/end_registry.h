#pragma once

#include <QTest>

#include <memory>

#include "core/dependency_injection/service_locator.h"
#include "data/database/app_database.h"

namespace test_support {
// Destroys the registry's singletons and waits until the work still in flight that holds them
// (an event queue's deletion on the server, say) has ended, so nothing of this registry writes
// to the database file or calls the servers of the next test. Fatal after 10 s: such work would
// never end.
inline void endRegistry(ServiceLocator& locator) {
    std::weak_ptr<AppDatabase> database;
    if (locator.hasInstance<AppDatabase>()) database = locator.get<AppDatabase>();
    locator.reset();
    if (!QTest::qWaitFor([&] { return database.expired(); }, 10000))
        qFatal("The database outlived its registry by 10 s: some work never ended.");
}
}  // namespace test_support
