// What the benchmarks that start the program share with it: one fresh home, and the registry
// start-up fills, to store in that home what the program then finds there.
#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include "app/composition/injection.h"
#include "await_task.h"
#include "core/dependency_injection/service_locator.h"

namespace bench_home {

// The program and this process share one fresh home: the program finds what was stored here.
inline void useFreshHome(const QTemporaryDir& home) {
    for (const char* dir : {"home", "config", "data", "cache", "runtime"})
        QDir(home.path()).mkpath(dir);
    QFile::setPermissions(home.filePath("runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("HOME", home.filePath("home").toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", home.filePath("data").toLocal8Bit());
    qputenv("XDG_CACHE_HOME", home.filePath("cache").toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", home.filePath("runtime").toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Runs `use` with a registry filled as start-up fills it, then empties the registry, so the
// database is closed before the program opens it.
inline void withRegistry(const std::function<void(ServiceLocator&)>& use) {
    ServiceLocator locator;
    auto configure = configureDependencies(locator);
    test_support::await(std::move(configure));
    use(locator);
    locator.reset();
}

}  // namespace bench_home
