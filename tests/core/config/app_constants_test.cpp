/*
 * Checks how the application's static settings are filled from the preferences store. Each loading
 * test writes preferences, awaits the init call and then reads the static values. Those values are
 * shared by the whole process, so a test must run init after its own writes before it reads them.
 * The last test covers the store alone, when its file cannot be written.
 */
#include <QTest>

#include "await_task.h"
#include "core/config/app_constants.h"
#include "services/preferences/preferences_store.h"
#include "test_environment.h"
#include "test_registry.h"

class AppConstantsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void loadsFromPreferences_data() {
        QTest::addColumn<QVariant>("storedBaseUrl");  // invalid: not stored
        QTest::addColumn<QVariant>("storedId");
        QTest::addColumn<QString>("baseUrl");
        QTest::addColumn<QVariant>("id");
        QTest::newRow("nothing stored") << QVariant() << QVariant() << "" << QVariant();
        // Three blanks trim down to an empty address, while a stored id of 0 still counts as
        // present.
        QTest::newRow("only blanks")
            << QVariant("   ") << QVariant(qint64(0)) << "" << QVariant(qint64(0));
        QTest::newRow("blanks around, slash kept")
            << QVariant("  https://chat.example.com/ ") << QVariant(qint64(7))
            << "https://chat.example.com/" << QVariant(qint64(7));
    }

    void loadsFromPreferences() {
        QFETCH(QVariant, storedBaseUrl);
        QFETCH(QVariant, storedId);
        QFETCH(QString, baseUrl);
        QFETCH(QVariant, id);
        TestEnvironment env;
        auto preferences = PreferencesStore::shared();
        // An invalid variant skips the write, so the key is really absent rather than stored as
        // empty.
        if (storedBaseUrl.isValid()) preferences->setString("baseUrl", storedBaseUrl.toString());
        if (storedId.isValid())
            preferences->setInt("selectedOrganizationId", storedId.toLongLong());
        test_support::await(AppConstants::init(*preferences));
        QCOMPARE(AppConstants::baseUrl, baseUrl);
        // A mismatch here returns from the test, so the next line never dereferences an empty
        // optional.
        QCOMPARE(AppConstants::selectedOrganizationId.has_value(), id.isValid());
        if (id.isValid()) QCOMPARE(*AppConstants::selectedOrganizationId, id.toLongLong());
        // Three dotted numbers, a plus and a build number: 1.2.3+4 matches, 1.2.3 alone does not.
        QVERIFY(
            AppConstants::appVersion.contains(QRegularExpression("^\\d+\\.\\d+\\.\\d+\\+\\d+$")));
    }

    // One key is overwritten and the other removed between the two loads; the id must go from 1 to
    // empty, not keep its earlier value.
    void secondInitReloads() {
        TestEnvironment env;
        auto preferences = PreferencesStore::shared();
        preferences->setString("baseUrl", "https://a.example.com");
        preferences->setInt("selectedOrganizationId", 1);
        test_support::await(AppConstants::init(*preferences));
        preferences->setString("baseUrl", "https://b.example.com");
        preferences->remove("selectedOrganizationId");
        test_support::await(AppConstants::init(*preferences));
        QCOMPARE(AppConstants::baseUrl, QStringLiteral("https://b.example.com"));
        QVERIFY(!AppConstants::selectedOrganizationId);
    }

    void failedPreferenceWriteIsReported() {
        TestEnvironment env;
        const QString blocked = env.path("blocked");
        // Creating this path also creates its parent, so the only obstacle to the write is the
        // folder occupying the file's name.
        QDir().mkpath(blocked + "/preferences.ini");  // a folder where the file should be
        PreferencesStore store(blocked + "/preferences.ini");
        QVERIFY_THROWS_EXCEPTION(PreferencesWriteError, store.setString("baseUrl", "x"));
    }
};

CORVALUND_TEST(AppConstantsTest)
#include "app_constants_test.moc"
