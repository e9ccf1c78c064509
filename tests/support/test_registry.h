#pragma once

#include <QObject>

#include <functional>
#include <memory>

// One executable runs the Qt Test classes of one folder. Each test file registers its class:
//   CORVALUND_TEST(JsonReaderTest)
// Run one class with its own Qt Test arguments: `test_core_utils JsonReaderTest -v2 someCase`.
namespace test_support {
using TestFactory = std::function<std::unique_ptr<QObject>()>;
bool registerTest(const char* name, TestFactory factory);
// Runs in main before the application object exists (process-wide settings such as the web
// engine's); register it from a static initializer of a test file.
bool registerBeforeApplication(void (*hook)());
}  // namespace test_support

#define CORVALUND_TEST(Class)                        \
    static const bool corvalund_registered_##Class = \
        test_support::registerTest(#Class, [] { return std::unique_ptr<QObject>(new Class); });
