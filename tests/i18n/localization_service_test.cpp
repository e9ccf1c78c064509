/*
 * Checks the service that ties the stored language to LocaleSettings, both at start-up and when
 * the user chooses. Tests create a TestEnvironment first, then the settings, then the service
 * working on them, and call init() before anything else. What outlives a service is the "locale"
 * key in the shared PreferencesStore, which the tests write or read directly to stand in for an
 * earlier or later run. Results are read from the settings, not from the service.
 */
#include <QDir>
#include <QSignalSpy>
#include <QTest>

#include <stdexcept>

#include "await_task.h"
#include "i18n/locale_settings.h"
#include "services/localization/localization_service.h"
#include "services/preferences/preferences_store.h"
#include "test_environment.h"
#include "test_registry.h"

class LocalizationServiceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void startUpLanguage_data() {
        QTest::addColumn<QString>("stored");  // null: nothing stored
        QTest::addColumn<QLocale>("desktop");
        QTest::addColumn<AppLocale>("expected");
        // The second desktop shows whether the settings still follow the device after init(). With
        // a stored choice the language must stay; without one it must change, as from Russian to
        // English in the first row.
        QTest::addColumn<QLocale>("laterDesktop");
        QTest::addColumn<AppLocale>("expectedAfter");
        QTest::newRow("nothing stored, Russian desktop")
            << QString() << QLocale("ru_RU") << AppLocale::ru << QLocale("de_DE") << AppLocale::en;
        QTest::newRow("nothing stored, German desktop")
            << QString() << QLocale("de_DE") << AppLocale::en << QLocale("ru_RU") << AppLocale::ru;
        QTest::newRow("stored Russian wins over English desktop")
            << "ru" << QLocale("en_GB") << AppLocale::ru << QLocale("en_US") << AppLocale::ru;
        QTest::newRow("stored English wins over Russian desktop")
            << "en" << QLocale("ru_RU") << AppLocale::en << QLocale("ru_RU") << AppLocale::en;
        // An unknown code counts as no choice at all: the Russian desktop decides first, and the
        // later British one still switches to English.
        QTest::newRow("unknown code follows the desktop")
            << "fr" << QLocale("ru_RU") << AppLocale::ru << QLocale("en_GB") << AppLocale::en;
    }

    void startUpLanguage() {
        QFETCH(QString, stored);
        QFETCH(QLocale, desktop);
        QFETCH(AppLocale, expected);
        QFETCH(QLocale, laterDesktop);
        QFETCH(AppLocale, expectedAfter);
        TestEnvironment env;
        // A null string leaves the key absent, which is a different case from a key holding an
        // unusable code.
        if (!stored.isNull()) PreferencesStore::shared()->setString("locale", stored);
        LocaleSettings settings(desktop);
        LocalizationService service(settings);
        test_support::await(service.init());
        QCOMPARE(settings.currentLocale(), expected);
        settings.updateDeviceLocale(laterDesktop);
        QCOMPARE(settings.currentLocale(), expectedAfter);
    }

    void choiceIsStoredAndAppliedAtTheNextStart() {
        TestEnvironment env;
        {
            // The inner block ends the life of the first settings and service, so the second pair
            // below has only the store to learn the choice from.
            LocaleSettings settings(QLocale("en_GB"));
            LocalizationService service(settings);
            test_support::await(service.init());
            test_support::await(service.setLocale(AppLocale::ru));
            QCOMPARE(settings.currentLocale(), AppLocale::ru);
            QVERIFY(!settings.followsDeviceLocale());
        }
        QCOMPARE(PreferencesStore::shared()->getString("locale"), std::optional<QString>("ru"));
        // The desktop is English again, so Russian can't come from the device.
        LocaleSettings settings(QLocale("en_GB"));
        LocalizationService service(settings);
        test_support::await(service.init());
        QCOMPARE(settings.currentLocale(), AppLocale::ru);
    }

    void failedWriteLeavesTheLanguage() {
        TestEnvironment env;
        const QString blocked = env.path("blocked/preferences.ini");
        // Opening a directory as a file for writing fails even for a user who bypasses permission
        // checks, so the failure doesn't depend on who runs the test.
        QDir().mkpath(blocked);  // a folder where the file should be
        // The store is replaced before init(), so the service meets the blocked path from the
        // start. Reading from it must not fail; only the write may.
        PreferencesStore::resetShared(blocked);
        LocaleSettings settings(QLocale("en_GB"));
        LocalizationService service(settings);
        test_support::await(service.init());
        // Attached after init(), so that signals from start-up aren't counted.
        QSignalSpy changed(&settings, &LocaleSettings::localeChanged);
        QVERIFY_THROWS_EXCEPTION(PreferencesWriteError,
                                 test_support::await(service.setLocale(AppLocale::ru)));
        // The write has to succeed before anything is applied. Switching first and rolling back
        // would restore the language but still emit localeChanged, which the count below rules
        // out.
        QCOMPARE(settings.currentLocale(), AppLocale::en);
        QVERIFY(settings.followsDeviceLocale());
        QCOMPARE(changed.count(), 0);
    }

    void initOnlyOnceAndBeforeSetLocale() {
        TestEnvironment env;
        LocaleSettings settings(QLocale("en_GB"));
        LocalizationService service(settings);
        QVERIFY_THROWS_EXCEPTION(std::logic_error,
                                 test_support::await(service.setLocale(AppLocale::ru)));
        // The refused call must leave no trace in the store, or the next start would take it for
        // the user's choice.
        QVERIFY(!PreferencesStore::shared()->containsKey("locale"));
        test_support::await(service.init());
        QVERIFY_THROWS_EXCEPTION(std::logic_error, test_support::await(service.init()));
    }
};

CORVALUND_TEST(LocalizationServiceTest)
#include "localization_service_test.moc"
