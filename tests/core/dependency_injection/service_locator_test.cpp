/*
 * Exercises a ServiceLocator that stores one recipe per type and decides by registration kind when
 * the recipe runs and whether its result is kept. Small probe types stand in for services and can
 * log their own construction and destruction. Each test has its own locator, so no registration
 * leaks from one to the next. The asynchronous cases are driven to completion by
 * test_support::await.
 */
#include <QTest>
#include <QTimer>

#include <QCoroTimer>

#include <memory>
#include <stdexcept>
#include <vector>

#include "await_task.h"
#include "core/dependency_injection/service_locator.h"
#include "test_registry.h"

namespace {
// Records its construction and destruction order.
struct Probe {
    // The parameter hides the member of the same name and has already been moved from when the
    // body runs, hence this->name. Without a log nothing is recorded.
    explicit Probe(QString name, std::vector<QString>* log = nullptr)
        : name(std::move(name)), log(log) {
        if (log) log->push_back("+" + this->name);
    }
    // Writes through a raw pointer, so the log has to outlive the probe.
    ~Probe() {
        if (log) log->push_back("-" + name);
    }
    QString name;
    std::vector<QString>* log;
};

// Registrations are told apart by type, so each service needs a type of its own; the three add
// nothing to Probe but its constructors.
struct First : Probe {
    using Probe::Probe;
};
struct Second : Probe {
    using Probe::Probe;
};
struct Third : Probe {
    using Probe::Probe;
};
}  // namespace

class ServiceLocatorTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void kindsHandOutInstancesAsTheyShould_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("builtByRegistration");
        QTest::addColumn<bool>("sameInstance");
        // The kind travels as an int, which spares a meta-type declaration for the enum.
        QTest::newRow("factory") << int(RegistrationKind::factory) << 0 << false;
        QTest::newRow("lazy") << int(RegistrationKind::lazy) << 0 << true;
        QTest::newRow("eager") << int(RegistrationKind::eager) << 1 << true;
        QTest::newRow("async") << int(RegistrationKind::async) << 1 << true;
    }

    void kindsHandOutInstancesAsTheyShould() {
        QFETCH(int, kind);
        QFETCH(int, builtByRegistration);
        QFETCH(bool, sameInstance);
        ServiceLocator locator;
        int built = 0;
        // Counts its calls through a reference, so the copy captured by the coroutine below still
        // increments the same counter.
        const auto make = [&built] {
            ++built;
            return std::make_shared<First>(QStringLiteral("first"));
        };
        switch (RegistrationKind(kind)) {
            case RegistrationKind::factory:
                locator.registerFactory<First>(make);
                break;
            case RegistrationKind::lazy:
                locator.registerLazySingleton<First>(make);
                break;
            case RegistrationKind::eager:
                locator.registerSingleton<First>(make);
                break;
            case RegistrationKind::async:
                test_support::await(locator.registerSingletonAsync<First>(
                    [make]() -> QCoro::Task<std::shared_ptr<First>> { co_return make(); }));
                break;
        }
        // Has to be checked before the first get, which is what makes a lazy singleton run its
        // recipe.
        QCOMPARE(built, builtByRegistration);
        QVERIFY(locator.isRegistered<First>());
        QVERIFY(!locator.isRegistered<Second>());
        const auto a = locator.get<First>();
        const auto b = locator.get<First>();
        // Shared pointers compare by address, so this tells one kept instance from two equal ones.
        QCOMPARE(a == b, sameInstance);
        // Two lookups build two factory instances, while each singleton kind stays at one, whether
        // it was built at registration or at the first get.
        QCOMPARE(built, sameInstance ? 1 : 2);
        QCOMPARE(locator.registrations().size(), 1);
        QCOMPARE(int(locator.registrations().first().kind), kind);
        // The recorded name includes the enclosing namespace, so moving First elsewhere changes
        // the expected text.
        QCOMPARE(locator.registrations().first().typeName,
                 QStringLiteral("(anonymous namespace)::First"));
    }

    void asyncSingletonIsRegisteredWhileItIsMade() {
        ServiceLocator locator;
        auto registration =
            locator.registerSingletonAsync<First>([]() -> QCoro::Task<std::shared_ptr<First>> {
                QTimer timer;
                timer.setSingleShot(true);
                timer.start(10);
                // The coroutine suspends here and control returns to the test with the
                // registration still pending. The timer lives in the coroutine's frame and so
                // survives the wait.
                co_await timer;
                co_return std::make_shared<First>(QStringLiteral("late"));
            });
        // The registration test already answers yes, a lookup cannot be served yet.
        QVERIFY(locator.isRegistered<First>());
        QVERIFY_THROWS_EXCEPTION(ServiceLocatorError, locator.get<First>());
        // A task can be moved but not copied. Once it has finished, the same lookup that threw
        // above succeeds.
        test_support::await(std::move(registration));
        QCOMPARE(locator.get<First>()->name, QStringLiteral("late"));
    }

    void misuseFailsLoudly() {
        ServiceLocator locator;
        QVERIFY_THROWS_EXCEPTION(ServiceLocatorError, locator.get<First>());
        locator.registerFactory<First>([] { return std::make_shared<First>("a"); });
        // A second registration of a type is refused, even with another kind, instead of replacing
        // the first.
        QVERIFY_THROWS_EXCEPTION(ServiceLocatorError, locator.registerLazySingleton<First>([] {
            return std::make_shared<First>("b");
        }));
        // A singleton whose recipe needs itself fails instead of recursing forever.
        locator.registerLazySingleton<Second>([&locator] {
            // This lookup arrives while Second is still being made, so it throws and the line
            // after it is not reached.
            locator.get<Second>();
            return std::make_shared<Second>("never");
        });
        QVERIFY_THROWS_EXCEPTION(ServiceLocatorError, locator.get<Second>());
    }

    void failedConstructionIsTriedAgain() {
        ServiceLocator locator;
        int attempts = 0;
        locator.registerLazySingleton<First>([&attempts] {
            // Only the first call throws; the counter goes up before the comparison, so the retry
            // sees 2.
            if (++attempts == 1) throw std::runtime_error("not yet");
            return std::make_shared<First>("second try");
        });
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, locator.get<First>());
        // A failed recipe leaves no instance behind but keeps its registration, so the next get
        // runs it again.
        QVERIFY(!locator.hasInstance<First>());
        QCOMPARE(locator.get<First>()->name, QStringLiteral("second try"));
        QCOMPARE(attempts, 2);
    }

    // Singletons built from each other go newest first, so none outlives what it was built from.
    void resetDestroysNewestFirst() {
        // Declared outside the block because the probes still write to it while the locator is
        // being destroyed.
        std::vector<QString> log;
        {
            ServiceLocator locator;
            // Registered before the services it needs. That works because the recipe looks them up
            // only when it runs.
            locator.registerLazySingleton<Third>([&] {
                // Finishes building Second before Third is constructed, which puts "+second" ahead
                // of "+third" in the log. The returned pointer is dropped, as the locator holds
                // the instance.
                locator.get<Second>();
                return std::make_shared<Third>("third", &log);
            });
            locator.registerLazySingleton<Second>([&] {
                locator.get<First>();
                return std::make_shared<Second>("second", &log);
            });
            locator.registerLazySingleton<First>(
                [&] { return std::make_shared<First>("first", &log); });
            // One lookup builds the whole chain: Third asks for Second, which asks for First. The
            // end of the block then destroys the locator, and with it the instances in reverse
            // order.
            locator.get<Third>();
            // A factory instance belongs to whoever asked; the locator keeps none.
            QVERIFY(!locator.hasInstance<Probe>());
        }
        const std::vector<QString> expected{"+first", "+second", "+third",
                                            "-third", "-second", "-first"};
        QCOMPARE(log, expected);
    }
};

CORVALUND_TEST(ServiceLocatorTest)
#include "service_locator_test.moc"
