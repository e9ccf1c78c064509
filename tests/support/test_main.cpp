/*
 * Runs the registered Qt Test classes one after another in a single process. Static initializers
 * fill two lists before main() starts; main() runs the hooks, creates the application object, then
 * makes, runs and destroys the test objects in turn. The exit code is 0 when all passed, 1 on
 * failures and 2 when the named class is not registered.
 */
#include <QDir>
#include <QStandardPaths>
#include <QTest>

#ifdef CORVALUND_TEST_GUI
#include <QGuiApplication>
#endif

#include <cstring>
#include <utility>
#include <vector>

#include "test_registry.h"

namespace test_support {
namespace {
std::vector<std::pair<const char*, TestFactory>>& registry() {
    // A local static is built on first use, so registering from another file's static initializer
    // works whatever the initialization order.
    static std::vector<std::pair<const char*, TestFactory>> tests;
    return tests;
}
std::vector<void (*)()>& beforeApplication() {
    static std::vector<void (*)()> hooks;
    return hooks;
}
}  // namespace

bool registerTest(const char* name, TestFactory factory) {
    registry().emplace_back(name, std::move(factory));
    return true;
}

bool registerBeforeApplication(void (*hook)()) {
    beforeApplication().push_back(hook);
    return true;
}
}  // namespace test_support

int main(int argc, char* argv[]) {
    QStandardPaths::setTestModeEnabled(true);
    for (auto hook : test_support::beforeApplication()) hook();
#ifdef CORVALUND_TEST_GUI
    QGuiApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    QCoreApplication::setOrganizationName(QStringLiteral("CorvalundTests"));
    QCoreApplication::setApplicationName(QStringLiteral("corvalund-tests"));

    // `exe ClassName [qtest args]` runs one class; otherwise all of them with the given args.
    const char* only = nullptr;
    std::vector<char*> args(argv, argv + argc);
    if (argc > 1 && argv[1][0] != '-') {
        only = argv[1];
        // qExec expects the program name first, so just the class name goes: exe JsonReaderTest
        // -v2 becomes exe -v2.
        args.erase(args.begin() + 1);
    }

    int failures = 0;
    bool ran = false;
    for (auto& [name, factory] : test_support::registry()) {
        if (only && std::strcmp(only, name) != 0) continue;
        ran = true;
        auto test = factory();
        failures += QTest::qExec(test.get(), static_cast<int>(args.size()), args.data());
    }
    if (only && !ran) {
        qCritical("no test class named %s", only);
        return 2;
    }
    // The count itself is not returned: where exit codes are cut to 8 bits, 256 failures would
    // read as 0.
    return failures == 0 ? 0 : 1;
}
