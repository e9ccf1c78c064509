#include <QSignalSpy>
#include <QTest>

#include <memory>

#include "app/corvalund_app.h"
#include "domain/organizations/organizations_use_cases.h"
#include "fake_clock.h"
#include "features/organizations/organizations_cubit.h"
#include "features/profile/profile_cubit.h"
#include "navigation/router.h"
#include "navigation/splash_controller.h"
#include "services/organizations/organization_switcher_service.h"
#include "services/preferences/preferences_store.h"
#include "services/real_time/multi_polling_service.h"
#include "services/token_storage/token_storage.h"
#include "test_registry.h"
#include "view_harness.h"

namespace {
// An organizations holder of its own over the harness's stored organizations: its first
// delivery of the stored list is still to come when it is made.
std::unique_ptr<OrganizationsCubit> freshOrganizations(ServiceLocator& l) {
    return std::make_unique<OrganizationsCubit>(OrganizationsCubit::Dependencies{
        l.get<WatchOrganizationsUseCase>(), l.get<AddOrganizationUseCase>(),
        l.get<GetOrganizationSettingsUseCase>(), l.get<RemoveOrganizationUseCase>(),
        l.get<OrganizationSwitcherService>(), l.get<MultiPollingService>(), l.get<ProfileCubit>(),
        l.get<PreferencesStore>(), l.get<TokenStorage>()});
}
}  // namespace

// The splash decides at the later of its 3 s and the first delivery of the stored
// organizations, from the list held then.
class SplashDecisionTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ViewHarness::prepareProcess(); }
    void init() { ViewHarness::failOnWarnings(); }

    void decidesFromTheListHeldWhenBothAreDone_data() {
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("waitEndsFirst");
        QTest::addColumn<bool>("addedDuringWait");
        QTest::addColumn<QString>("location");
        QTest::newRow("no organizations") << 0 << false << false << false << "/paste-base-url";
        QTest::newRow("signed out") << 1 << false << false << false << "/messenger";
        QTest::newRow("signed in") << 1 << true << false << false << "/messenger";
        QTest::newRow("two, signed in") << 2 << true << false << false << "/messenger";
        // Deciding on the list not read yet would send a signed-in user to the address screen.
        QTest::newRow("signed in, list read after the wait")
            << 1 << true << true << false << "/messenger";
        QTest::newRow("none, list read after the wait")
            << 0 << false << true << false << "/paste-base-url";
        QTest::newRow("added during the wait") << 0 << false << false << true << "/messenger";
    }

    void decidesFromTheListHeldWhenBothAreDone() {
        QFETCH(int, stored);
        QFETCH(bool, signedIn);
        QFETCH(bool, waitEndsFirst);
        QFETCH(bool, addedDuringWait);
        QFETCH(QString, location);
        ViewHarness harness;
        for (int i = 0; i < stored; ++i) {
            const OrganizationEntity organization =
                harness.addOrganization(QStringLiteral("Org %1").arg(i));
            if (signedIn) harness.storeCredentials(organization);
        }
        Router* router = harness.app().router();
        const QString before = router->location();
        auto clock = std::make_shared<FakeSleeper>();
        clock->setHolding(true);
        std::unique_ptr<OrganizationsCubit> organizations = freshOrganizations(harness.locator());
        SplashController splash(organizations.get(), router, clock);
        QSignalSpy decided(&splash, &SplashController::decided);
        splash.start();
        QCOMPARE(clock->pauses(), QList<std::chrono::milliseconds>{std::chrono::seconds(3)});

        if (waitEndsFirst) {
            clock->releaseAll();
        } else {
            QTRY_VERIFY(organizations->state().loaded);
            if (addedDuringWait) {
                harness.addOrganization(QStringLiteral("Late"));
                QTRY_COMPARE(organizations->state().organizations.size(), 1);
            }
            // The list is there, the 3 s are not over: nothing is decided yet.
            QVERIFY(decided.isEmpty());
            QCOMPARE(router->location(), before);
            clock->releaseAll();
        }
        QTRY_COMPARE(decided.size(), 1);
        QCOMPARE(decided.first().first().toString(), location);
        QCOMPARE(router->location(), location);
        // Decided once: later changes of the list move nothing.
        harness.addOrganization(QStringLiteral("After"));
        QTRY_COMPARE(organizations->state().organizations.size(), stored + addedDuringWait + 1);
        QCOMPARE(decided.size(), 1);
    }

    // Leaving the splash before its 3 s end decides nothing.
    void leavingEarlyDecidesNothing() {
        ViewHarness harness;
        harness.addOrganization(QStringLiteral("Acme"));
        Router* router = harness.app().router();
        const QString before = router->location();
        auto clock = std::make_shared<FakeSleeper>();
        clock->setHolding(true);
        std::unique_ptr<OrganizationsCubit> organizations = freshOrganizations(harness.locator());
        auto splash = std::make_unique<SplashController>(organizations.get(), router, clock);
        QSignalSpy decided(splash.get(), &SplashController::decided);
        splash->start();
        QTRY_VERIFY(organizations->state().loaded);
        splash->stop();
        clock->releaseAll();
        QTest::qWait(50);
        QVERIFY(decided.isEmpty());
        QCOMPARE(router->location(), before);
        // Destroyed while its wait is still held: the wait ends with it.
        clock->setHolding(true);
        auto second = std::make_unique<SplashController>(organizations.get(), router, clock);
        second->start();
        second.reset();
        clock->releaseAll();
        QTest::qWait(50);
        QCOMPARE(router->location(), before);
    }
};

CORVALUND_TEST(SplashDecisionTest)
#include "splash_decision_test.moc"
