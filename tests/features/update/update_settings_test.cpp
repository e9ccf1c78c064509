#include <QTemporaryDir>
#include <QTest>

#include "features/update/domain/update_settings.h"
#include "services/preferences/preferences_store.h"
#include "test_registry.h"

// The stored index address decides what code the program installs: only a trusted transport
// may replace the built-in one.
class UpdateSettingsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void indexAddressFromPreferences_data() {
        QTest::addColumn<QString>("stored");  // "-": nothing stored
        QTest::addColumn<bool>("taken");
        QTest::newRow("nothing stored") << "-" << false;
        QTest::newRow("https") << "https://updates.example.org/a/corvalund-index.json" << true;
        QTest::newRow("http on this machine")
            << "http://127.0.0.1:8123/corvalund-index.json" << true;
        QTest::newRow("http elsewhere")
            << "http://updates.example.org/corvalund-index.json" << false;
        QTest::newRow("credentials in the address")
            << "https://user:secret@updates.example.org/corvalund-index.json" << false;
        QTest::newRow("a file") << "file:///tmp/corvalund-index.json" << false;
        QTest::newRow("no address") << "updates" << false;
        QTest::newRow("empty") << "" << false;
    }
    void indexAddressFromPreferences() {
        QFETCH(QString, stored);
        QFETCH(bool, taken);
        QTemporaryDir dir;
        PreferencesStore preferences(dir.filePath(QStringLiteral("preferences.ini")));
        if (stored != QLatin1String("-"))
            preferences.setString(QStringLiteral("updateIndexUrl"), stored);
        const UpdateSettings settings = UpdateSettings::fromPreferences(preferences);
        const QUrl expected = taken ? QUrl(stored) : UpdateSettings{}.indexUrl;
        QCOMPARE(settings.indexUrl, expected);
        QCOMPARE(settings.digestUrl().toString(), expected.toString() + QStringLiteral(".sha256"));
    }
};

CORVALUND_TEST(UpdateSettingsTest)
#include "update_settings_test.moc"
