/*
 * Runs a small QML item whose properties are bound to translated texts and theme colours, then
 * switches language and theme and checks that the same item shows the new values. A language
 * change travels from the locale settings through the translations object into the text bindings,
 * a theme change from the cubit through the theme into the colour bindings. Both objects must be
 * in the root context before the item is created, because its bindings look them up by name.
 */
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTest>

#include "await_task.h"
#include "features/theme/theme.h"
#include "features/theme/theme_cubit.h"
#include "i18n/app_locale.h"
#include "i18n/locale_settings.h"
#include "i18n/translations.h"
#include "i18n/translations_object.h"
#include "services/preferences/preferences_store.h"
#include "test_environment.h"
#include "test_registry.h"

using test_support::await;

// A view reads its texts and colours through bindings; changing the language or the theme
// while it runs must reach them without reloading anything.
class RuntimeSwitchTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void languageAndThemeChangeUnderARunningView() {
        TestEnvironment env;
        // Stored before the cubit is built on the same store, so the later switch to light is a
        // real change.
        PreferencesStore::shared()->setString("themeMode", "dark");
        LocaleSettings locale(QLocale(QLocale::English, QLocale::UnitedKingdom));
        TranslationsObject t(locale);
        ThemeCubit cubit(PreferencesStore::shared());
        Theme theme(&cubit);

        // Declared after the objects it exposes, so it is destroyed before them and no binding
        // outlives its source.
        QQmlEngine engine;
        engine.rootContext()->setContextProperty("t", &t);
        engine.rootContext()->setContextProperty("theme", &theme);
        QQmlComponent component(&engine);
        component.setData(
            "import QtQuick\n"
            "Item {\n"
            "    property string justNow: t.timeAgo.justNow\n"
            "    property string minutes: t.timeAgo.minutes(5)\n"
            "    property color surface: theme.colorScheme.surface\n"
            "    property color mainText: theme.textColors.main\n"
            "}\n",
            QUrl("qrc:/switch.qml"));
        std::unique_ptr<QObject> view(component.create());
        QVERIFY2(view, qPrintable(component.errorString()));

        // Expected texts are built apart from the object under test, so a stale translation there
        // cannot match itself.
        const auto english = buildTranslationsSync(AppLocale::en);
        const auto russian = buildTranslationsSync(AppLocale::ru);
        QCOMPARE(view->property("justNow").toString(), english->timeAgo().justNow());
        QCOMPARE(view->property("minutes").toString(), english->timeAgo().minutes(5));

        await(locale.setLocale(AppLocale::ru));
        QTRY_COMPARE(view->property("justNow").toString(), russian->timeAgo().justNow());
        QCOMPARE(view->property("minutes").toString(), russian->timeAgo().minutes(5));
        // Would fail if both languages had the same text, in which case the comparisons above
        // would prove nothing.
        QVERIFY(view->property("justNow").toString() != english->timeAgo().justNow());

        const QColor darkSurface = view->property("surface").value<QColor>();
        const QColor darkText = view->property("mainText").value<QColor>();
        await(cubit.setThemeMode(ThemeMode::light));
        // The change animates; it ends on the light values.
        QTRY_VERIFY(view->property("surface").value<QColor>() != darkSurface);
        QTRY_COMPARE(view->property("surface").value<QColor>(), theme.colorScheme().surface);
        QVERIFY(view->property("mainText").value<QColor>() != darkText);
        // The switch also reaches the store, replacing the dark value written at the beginning.
        QCOMPARE(PreferencesStore::shared()->getString("themeMode"), QString("light"));
    }
};

CORVALUND_TEST(RuntimeSwitchTest)
#include "runtime_switch_test.moc"
