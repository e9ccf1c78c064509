/*
 * Checks how the interface language is picked from the desktop's locale, pinned by an explicit
 * choice, and passed on to the view and to QML. Each test builds its own LocaleSettings, so no
 * state is shared between them. Setters that return a task are run to the end through await, and
 * the result is read from the settings or from a TranslationsObject laid over them. A slot whose
 * name ends in _data supplies the rows, and the slot without the suffix runs once for each row.
 */
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QSignalSpy>
#include <QTest>

#include "await_task.h"
#include "i18n/locale_settings.h"
#include "i18n/translations_object.h"
#include "test_registry.h"

class LocaleSettingsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void desktopLanguageChoosesTheLocale_data() {
        QTest::addColumn<QLocale>("desktop");
        QTest::addColumn<AppLocale>("expected");
        // Only the language part counts, not the country: ru_UA gives Russian while uk_UA gives
        // English. A language without a translation falls back to English, and so does the C
        // locale.
        QTest::newRow("Russian in Russia") << QLocale("ru_RU") << AppLocale::ru;
        QTest::newRow("Russian elsewhere") << QLocale("ru_UA") << AppLocale::ru;
        QTest::newRow("Russian, no country") << QLocale("ru") << AppLocale::ru;
        QTest::newRow("German in Germany") << QLocale("de_DE") << AppLocale::en;
        QTest::newRow("English in Britain") << QLocale("en_GB") << AppLocale::en;
        QTest::newRow("Ukrainian") << QLocale("uk_UA") << AppLocale::en;
        QTest::newRow("C locale") << QLocale::c() << AppLocale::en;
    }

    void desktopLanguageChoosesTheLocale() {
        QFETCH(QLocale, desktop);
        QFETCH(AppLocale, expected);
        LocaleSettings settings(desktop);
        QCOMPARE(settings.currentLocale(), AppLocale::en);  // English is there before any choice
        test_support::await(settings.useDeviceLocale());
        QCOMPARE(settings.currentLocale(), expected);
        // The enum value and the loaded texts have to switch together, otherwise the view would
        // show one language and report another.
        QCOMPARE(settings.translations().appLocale(), expected);
        QVERIFY(settings.followsDeviceLocale());
    }

    void followsTheDesktopUntilALanguageIsChosen() {
        LocaleSettings settings(QLocale("en_US"));
        test_support::await(settings.useDeviceLocale());
        // Nothing is awaited here, so the switch has to be complete by the time this call returns.
        settings.updateDeviceLocale(QLocale("ru_RU"));
        QCOMPARE(settings.currentLocale(), AppLocale::ru);

        // An explicit choice ends the following, so the Russian desktop reported next must leave
        // English in place.
        test_support::await(settings.setLocale(AppLocale::en));
        QVERIFY(!settings.followsDeviceLocale());
        settings.updateDeviceLocale(QLocale("ru_RU"));
        QCOMPARE(settings.currentLocale(), AppLocale::en);
    }

    void changeOfLanguageIsSignalledToTheView() {
        LocaleSettings settings(QLocale("en_US"));
        TranslationsObject root(settings);
        // The pointer is kept and read again after the switch, so a section has to survive a
        // language change and serve the new texts from the same object.
        QObject* timeAgo = root.timeAgo();
        // The string form of the signal is needed because timeAgo is a plain QObject pointer,
        // whose static type has no changed().
        QSignalSpy sectionChanged(timeAgo, SIGNAL(changed()));
        QSignalSpy nestedChanged(root.call()->createCallDialog(), SIGNAL(changed()));
        QCOMPARE(timeAgo->property("justNow").toString(), QStringLiteral("just now"));
        QCOMPARE(root.languageCode(), QStringLiteral("en"));

        test_support::await(settings.setLocale(AppLocale::ru));
        // One switch gives exactly one signal per section; more would make bindings evaluate again
        // for nothing.
        QCOMPARE(sectionChanged.count(), 1);
        QCOMPARE(nestedChanged.count(), 1);
        QCOMPARE(timeAgo->property("justNow").toString(), QStringLiteral("только что"));
        QCOMPARE(root.call()->createCallDialog()->property("cancel").toString(),
                 QStringLiteral("Отменить"));
        QCOMPARE(root.languageCode(), QStringLiteral("ru"));

        test_support::await(settings.setLocale(AppLocale::ru));
        QCOMPARE(sectionChanged.count(), 1);  // the same language again changes nothing
    }

    // QML re-evaluates what reads the texts, including calls of methods (counted texts, texts
    // with values), when the language changes.
    void qmlExpressionsFollowTheLanguage_data() {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("russian");
        QTest::newRow("text") << "t.timeAgo.justNow"
                              << "just now"
                              << "только что";
        QTest::newRow("counted text") << "t.timeAgo.minutes(5)"
                                      << "5 minutes"
                                      << "5 минут";
        QTest::newRow("text with a value") << "t.auth.loginWith('SSO')"
                                           << "Login with SSO"
                                           << "Войти через SSO";
        // No C++ member can be called delete, so this row proves that QML still reaches the key
        // under its real name.
        QTest::newRow("key that is a C++ keyword") << "t.folders.delete"
                                                   << "Delete"
                                                   << "Удалить";
        QTest::newRow("nested section") << "t.profilePersonalInfo.statusDialog.presets.busy"
                                        << "Busy"
                                        << "Занят/а";
        QTest::newRow("root text") << "t.online"
                                   << "Online"
                                   << "В сети";
    }

    void qmlExpressionsFollowTheLanguage() {
        QFETCH(QString, expression);
        QFETCH(QString, english);
        QFETCH(QString, russian);
        LocaleSettings settings(QLocale("en_US"));
        TranslationsObject root(settings);
        QQmlEngine engine;
        // The engine doesn't take ownership of a context property. Since root is declared before
        // the engine, it is destroyed after it.
        engine.rootContext()->setContextProperty(QStringLiteral("t"), &root);
        QQmlExpression binding(engine.rootContext(), nullptr, expression);
        // This has to be set before the first evaluate(), because the properties to watch are
        // captured during evaluation.
        binding.setNotifyOnValueChanged(true);
        QCOMPARE(binding.evaluate().toString(), english);
        QVERIFY2(!binding.hasError(), qPrintable(binding.error().toString()));
        QSignalSpy reevaluate(&binding, &QQmlExpression::valueChanged);

        test_support::await(settings.setLocale(AppLocale::ru));
        // An expression can read several objects that each signal, as in the nested section row,
        // so the exact count is left open. The signal carries no value, hence the second
        // evaluate().
        QVERIFY(reevaluate.count() > 0);
        QCOMPARE(binding.evaluate().toString(), russian);
    }
};

CORVALUND_TEST(LocaleSettingsTest)
#include "locale_settings_test.moc"
