/*
 * Checks that SettingsCubit reads two sorting flags from the preferences store when it is built,
 * and that saving writes them before the new state is published. Each test creates its own
 * TestEnvironment, then a store and a cubit on it, and compares the cubit's state with what was
 * stored.
 */
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include "await_task.h"
#include "features/settings/settings_cubit.h"
#include "services/preferences/preferences_store.h"
#include "test_environment.h"
#include "test_registry.h"

class SettingsCubitTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsStoredFlags_data() {
        // An invalid QVariant converts to false, so the same column also gives the value expected
        // when nothing is stored.
        QTest::addColumn<QVariant>("personal");  // invalid: not stored
        QTest::addColumn<QVariant>("unmuted");
        QTest::newRow("nothing stored") << QVariant() << QVariant();
        QTest::newRow("both on") << QVariant(true) << QVariant(true);
        QTest::newRow("only personal") << QVariant(true) << QVariant(false);
        QTest::newRow("only unmuted, personal absent") << QVariant() << QVariant(true);
    }

    void readsStoredFlags() {
        QFETCH(QVariant, personal);
        QFETCH(QVariant, unmuted);
        // Created before the shared store is fetched, since that store keeps its preferences.ini
        // in this environment's folder.
        TestEnvironment env;
        auto preferences = PreferencesStore::shared();
        if (personal.isValid()) preferences->setBool("prioritizePersonalUnread", personal.toBool());
        if (unmuted.isValid())
            preferences->setBool("prioritizeUnmutedUnreadChannels", unmuted.toBool());
        // Built after the flags are stored: the state is compared right away, with no separate
        // loading step.
        SettingsCubit cubit(preferences);
        QCOMPARE(cubit.state().prioritizePersonalUnread, personal.toBool());
        QCOMPARE(cubit.state().prioritizeUnmutedUnreadChannels, unmuted.toBool());
    }

    void savesAndPublishesEvenWhenUnchanged_data() {
        QTest::addColumn<bool>("personal");
        QTest::addColumn<bool>("unmuted");
        QTest::newRow("unchanged defaults") << false << false;
        QTest::newRow("both on") << true << true;
        // Different values for the two flags, so mixing them up would show.
        QTest::newRow("second only") << false << true;
    }

    void savesAndPublishesEvenWhenUnchanged() {
        QFETCH(bool, personal);
        QFETCH(bool, unmuted);
        TestEnvironment env;
        auto preferences = PreferencesStore::shared();
        SettingsCubit cubit(preferences);
        QSignalSpy spy(&cubit, &SettingsCubit::stateChanged);
        test_support::await(cubit.saveChatSortingSettings(personal, unmuted));
        // Both flags arrive in one publication, and it comes even when neither has changed.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(cubit.state().prioritizePersonalUnread, personal);
        QCOMPARE(cubit.state().prioritizeUnmutedUnreadChannels, unmuted);
        // A new instance reads what reached the file.
        SettingsCubit next(
            std::make_shared<PreferencesStore>(env.path(QStringLiteral("preferences.ini"))));
        QCOMPARE(next.state().prioritizePersonalUnread, personal);
        QCOMPARE(next.state().prioritizeUnmutedUnreadChannels, unmuted);
    }

    void failedWriteKeepsTheState() {
        TestEnvironment env;
        // Built while the preferences can still be read, so both flags start as false and the
        // failure concerns the write alone.
        SettingsCubit cubit(PreferencesStore::shared());
        // A folder where the preferences file should be: every write now fails.
        const QString file = env.path(QStringLiteral("preferences.ini"));
        // The result is not checked, as the file may not exist yet. If it does, it has to go,
        // because mkpath cannot create a folder where a file stands.
        QFile::remove(file);
        QVERIFY(QDir().mkpath(file));
        QSignalSpy spy(&cubit, &SettingsCubit::stateChanged);
        // The write error reaches the caller through the awaited task.
        QVERIFY_THROWS_EXCEPTION(PreferencesWriteError,
                                 test_support::await(cubit.saveChatSortingSettings(true, true)));
        // Nothing is published, so the screen cannot show a setting that was not stored.
        QCOMPARE(spy.count(), 0);
        QVERIFY(!cubit.state().prioritizePersonalUnread);
        QVERIFY(!cubit.state().prioritizeUnmutedUnreadChannels);
    }
};

CORVALUND_TEST(SettingsCubitTest)
#include "settings_cubit_test.moc"
