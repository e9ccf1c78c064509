/*
 * Checks how the theme cubit restores, changes and saves the theme mode and the palette id. Each
 * test makes a TestEnvironment first, seeds the shared preferences store if its row asks for it,
 * and builds the cubit last, because the cubit takes its starting state from the store. The setter
 * tests then await one call and compare three things: the signals published, the state, and the
 * value that reached the preferences file. The last test makes the file unwritable and expects the
 * state to stay as it was.
 */
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include "await_task.h"
#include "features/theme/theme_cubit.h"
#include "services/preferences/preferences_store.h"
#include "test_environment.h"
#include "test_registry.h"

namespace {
// Puts a folder where the preferences file is, so every later write fails.
void blockWrites(const TestEnvironment& env) {
    // The path has to be the file the shared store writes to, or the blocked folder would have no
    // effect on the cubit.
    const QString file = env.path(QStringLiteral("preferences.ini"));
    // A folder cannot be made where a file of that name exists, so the file goes first. The result
    // is ignored because nothing may have been written yet.
    QFile::remove(file);
    QVERIFY(QDir().mkpath(file));
}

// Read back from the file through a store of its own.
QVariant stored(const TestEnvironment& env, const QString& key) {
    // An absent key becomes an invalid QVariant, which differs from a stored empty string. The
    // tests can therefore compare the result directly with a row's invalid "not stored" value.
    const auto value = PreferencesStore(env.path(QStringLiteral("preferences.ini"))).getString(key);
    return value ? QVariant(*value) : QVariant();
}
}  // namespace

class ThemeCubitTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Dark is the answer for everything but the exact text "light".
    void restoresThemeMode_data() {
        QTest::addColumn<QVariant>("storedMode");  // invalid: not stored
        QTest::addColumn<ThemeMode>("mode");
        QTest::newRow("nothing stored") << QVariant() << ThemeMode::dark;
        QTest::newRow("light") << QVariant("light") << ThemeMode::light;
        QTest::newRow("dark") << QVariant("dark") << ThemeMode::dark;
        // The match is case-sensitive, so "LIGHT" counts as unknown and falls back to dark.
        QTest::newRow("capitals") << QVariant("LIGHT") << ThemeMode::dark;
        QTest::newRow("system mode") << QVariant("system") << ThemeMode::dark;
        QTest::newRow("empty") << QVariant("") << ThemeMode::dark;
    }

    void restoresThemeMode() {
        QFETCH(QVariant, storedMode);
        QFETCH(ThemeMode, mode);
        TestEnvironment env;
        // QVariant("") is valid, so the "empty" row does write an empty string, while "nothing
        // stored" leaves the key absent.
        if (storedMode.isValid())
            PreferencesStore::shared()->setString("themeMode", storedMode.toString());
        // The state is compared right after construction with nothing awaited, so the restored
        // mode has to be there when the constructor returns.
        ThemeCubit cubit(PreferencesStore::shared());
        QCOMPARE(cubit.state().themeMode, mode);
    }

    // Two fallbacks meet here: no id or an empty one gives blue_cold, while an id that matches no
    // palette gives the first in the list, orange_warm.
    void restoresPalette_data() {
        QTest::addColumn<QVariant>("storedPalette");  // invalid: not stored
        QTest::addColumn<QString>("selected");
        QTest::newRow("nothing stored") << QVariant() << "blue_cold";
        QTest::newRow("empty") << QVariant("") << "blue_cold";
        QTest::newRow("earlier orange id") << QVariant("dark_orange_warm") << "orange_warm";
        QTest::newRow("unknown gives the first") << QVariant("purple_night") << "orange_warm";
        QTest::newRow("orange") << QVariant("orange_warm") << "orange_warm";
        QTest::newRow("blue") << QVariant("blue_cold") << "blue_cold";
    }

    void restoresPalette() {
        QFETCH(QVariant, storedPalette);
        QFETCH(QString, selected);
        TestEnvironment env;
        if (storedPalette.isValid())
            PreferencesStore::shared()->setString("themePalette", storedPalette.toString());
        ThemeCubit cubit(PreferencesStore::shared());
        QCOMPARE(cubit.state().selectedPaletteId, selected);
        QCOMPARE(cubit.state().palettes.size(), 2);
        // The order of the list matters, since an unknown stored id resolves to its first palette.
        QCOMPARE(cubit.state().palettes[0].id, QStringLiteral("orange_warm"));
    }

    void setsThemeMode_data() {
        QTest::addColumn<QVariant>("storedMode");
        QTest::addColumn<ThemeMode>("newMode");
        QTest::addColumn<QVariant>("written");  // invalid: nothing written
        QTest::addColumn<int>("published");
        QTest::newRow("dark to light") << QVariant() << ThemeMode::light << QVariant("light") << 1;
        QTest::newRow("light to dark")
            << QVariant("light") << ThemeMode::dark << QVariant("dark") << 1;
        // With nothing stored the cubit starts dark, so setting dark changes nothing: no signal,
        // and the key stays absent from the file.
        QTest::newRow("same mode") << QVariant() << ThemeMode::dark << QVariant() << 0;
        // State and file differ here: the state becomes ThemeMode::system while the file gets
        // "dark", so a cubit built later from that file starts dark.
        QTest::newRow("system is stored as dark")
            << QVariant("light") << ThemeMode::system << QVariant("dark") << 1;
    }

    void setsThemeMode() {
        QFETCH(QVariant, storedMode);
        QFETCH(ThemeMode, newMode);
        QFETCH(QVariant, written);
        QFETCH(int, published);
        TestEnvironment env;
        if (storedMode.isValid())
            PreferencesStore::shared()->setString("themeMode", storedMode.toString());
        ThemeCubit cubit(PreferencesStore::shared());
        // Taken before the call, as the value to expect when the row publishes nothing.
        const ThemeMode before = cubit.state().themeMode;
        // Attached after construction, so the count covers only what the setter publishes.
        QSignalSpy spy(&cubit, &ThemeCubit::stateChanged);
        test_support::await(cubit.setThemeMode(newMode));
        QCOMPARE(spy.count(), published);
        QCOMPARE(cubit.state().themeMode, published ? newMode : before);
        // When nothing is written the file must still hold the seed, or no key at all if the row
        // had none.
        QCOMPARE(stored(env, "themeMode"), written.isValid() ? written : storedMode);
        QCOMPARE(cubit.state().palettes.size(), 2);
    }

    void setsPalette_data() {
        QTest::addColumn<QVariant>("storedPalette");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QVariant>("written");  // invalid: nothing written
        QTest::newRow("another palette") << QVariant() << "orange_warm"
                                         << "orange_warm" << QVariant("orange_warm");
        // An unknown id would leave blue selected, so ending at orange shows that the earlier id
        // is mapped, and the file gets the mapped id rather than the one passed in.
        QTest::newRow("earlier orange id is stored normalised")
            << QVariant() << "dark_orange_warm"
            << "orange_warm" << QVariant("orange_warm");
        // An empty id is a request for blue, not a no-op: from a stored orange it publishes once
        // and writes "blue_cold". The next row starts at blue, so the same call does nothing.
        QTest::newRow("empty id selects blue") << QVariant("orange_warm") << ""
                                               << "blue_cold" << QVariant("blue_cold");
        QTest::newRow("empty id while blue") << QVariant() << ""
                                             << "blue_cold" << QVariant();
        // Setting differs from restoring: an unknown id passed to the setter keeps the current
        // palette, whereas an unknown stored id gives the first one.
        QTest::newRow("unknown id") << QVariant() << "purple_night"
                                    << "blue_cold" << QVariant();
        QTest::newRow("already selected") << QVariant("orange_warm") << "orange_warm"
                                          << "orange_warm" << QVariant();
    }

    void setsPalette() {
        QFETCH(QVariant, storedPalette);
        QFETCH(QString, id);
        QFETCH(QString, selected);
        QFETCH(QVariant, written);
        TestEnvironment env;
        if (storedPalette.isValid())
            PreferencesStore::shared()->setString("themePalette", storedPalette.toString());
        ThemeCubit cubit(PreferencesStore::shared());
        QSignalSpy spy(&cubit, &ThemeCubit::stateChanged);
        test_support::await(cubit.setPalette(id));
        // For palettes a signal and a write go together, so the written column also decides the
        // expected count.
        QCOMPARE(spy.count(), written.isValid() ? 1 : 0);
        QCOMPARE(cubit.state().selectedPaletteId, selected);
        QCOMPARE(stored(env, "themePalette"), written.isValid() ? written : storedPalette);
        // The next instance starts where this one ended.
        const auto fresh =
            std::make_shared<PreferencesStore>(env.path(QStringLiteral("preferences.ini")));
        // When nothing was ever stored, as in "unknown id", the new cubit reaches blue through its
        // default instead of a saved id.
        QCOMPARE(ThemeCubit(fresh).state().selectedPaletteId, selected);
    }

    void failedWriteKeepsTheState() {
        TestEnvironment env;
        // Built before writes are blocked, so it starts from the defaults, dark and blue_cold.
        // Light and orange_warm both differ from them, so neither call below can end early as "no
        // change".
        ThemeCubit cubit(PreferencesStore::shared());
        blockWrites(env);
        QSignalSpy spy(&cubit, &ThemeCubit::stateChanged);
        QVERIFY_THROWS_EXCEPTION(PreferencesWriteError,
                                 test_support::await(cubit.setThemeMode(ThemeMode::light)));
        QVERIFY_THROWS_EXCEPTION(PreferencesWriteError,
                                 test_support::await(cubit.setPalette("orange_warm")));
        // A state published ahead of its write would show up here as a signal, so the write has to
        // succeed before the state changes.
        QCOMPARE(spy.count(), 0);
        QCOMPARE(cubit.state().themeMode, ThemeMode::dark);
        QCOMPARE(cubit.state().selectedPaletteId, QStringLiteral("blue_cold"));
    }
};

CORVALUND_TEST(ThemeCubitTest)
#include "theme_cubit_test.moc"
