#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTest>

#include <memory>

#include "app/qml_registration.h"
#include "await_task.h"
#include "features/theme/app_fonts.h"
#include "features/theme/theme.h"
#include "features/theme/theme_cubit.h"
#include "services/preferences/preferences_store.h"
#include "test_environment.h"
#include "test_registry.h"

namespace {
// What a view binds to; every property re-reads the theme or the state when they change.
const QByteArray viewQml = R"(import QtQuick
import Corvalund
import Corvalund.Theme
QtObject {
    property color primary: theme.colorScheme.primary
    property color mainText: theme.textColors.main
    property color badge: theme.noticeColors.badge
    property bool dark: theme.dark
    property font titleMedium: theme.textTheme.titleMedium
    property color focusedBorder: theme.inputDecoration.focusedBorderColor
    property bool lightMode: cubit.state.themeMode === ThemeModes.ThemeMode.light
    property string firstPaletteTitle: cubit.state.palettes[0].title
    property string selected: cubit.state.selectedPaletteId
    property bool wide: ScreenSizes.currentSize(1025) === ScreenSizeClasses.ScreenSize.laptop
    property color previewSurface: theme.schemeOf("orange_warm", true).surface
})";

QColor argb(quint32 value) {
    return QColor::fromRgba(value);
}
}  // namespace

class ThemeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { registerQmlTypes(); }

    void viewsFollowThemeChanges() {
        TestEnvironment env;
        ThemeCubit cubit(PreferencesStore::shared());
        Theme theme(&cubit);
        QQmlEngine engine;
        engine.rootContext()->setContextProperty(QStringLiteral("theme"), &theme);
        engine.rootContext()->setContextProperty(QStringLiteral("cubit"), &cubit);
        QQmlComponent component(&engine);
        component.setData(viewQml, QUrl(QStringLiteral("qrc:/theme_test/View.qml")));
        std::unique_ptr<QObject> view(component.create());
        QVERIFY2(view, qPrintable(component.errorString()));

        // Blue Cold dark at start.
        QCOMPARE(view->property("primary").value<QColor>(), argb(0xFF7087FF));
        QCOMPARE(view->property("mainText").value<QColor>(), argb(0xFFFFFFFF));
        QCOMPARE(view->property("badge").value<QColor>(), argb(0xFF3D5EFF));
        QVERIFY(view->property("dark").toBool());
        QVERIFY(!view->property("lightMode").toBool());
        QCOMPARE(view->property("firstPaletteTitle").toString(), QStringLiteral("Orange Warm"));
        QCOMPARE(view->property("selected").toString(), QStringLiteral("blue_cold"));
        QVERIFY(view->property("wide").toBool());
        QCOMPARE(view->property("previewSurface").value<QColor>(), argb(0xFF333333));
        const QFont title = view->property("titleMedium").value<QFont>();
        QCOMPARE(title.family(), QStringLiteral("Montserrat"));
        QCOMPARE(title.pixelSize(), 16);
        QCOMPARE(title.weight(), QFont::Medium);

        test_support::await(cubit.setPalette(QStringLiteral("orange_warm")));
        QCOMPARE(view->property("selected").toString(), QStringLiteral("orange_warm"));
        QTRY_COMPARE(view->property("primary").value<QColor>(), argb(0xFFFF8438));
        QTRY_COMPARE(view->property("badge").value<QColor>(), argb(0xFFC2410C));

        test_support::await(cubit.setThemeMode(ThemeMode::light));
        QVERIFY(view->property("lightMode").toBool());
        QTRY_VERIFY(!view->property("dark").toBool());
        QTRY_COMPARE(view->property("mainText").value<QColor>(), argb(0xFF1B1B1D));
        QTRY_COMPARE(view->property("focusedBorder").value<QColor>(), argb(0x73FF8438));
        QCOMPARE(theme.current(), theme.target());
    }

    // A change that arrives during another one ends at the latest theme.
    void changeDuringAChangeEndsAtTheLatest() {
        TestEnvironment env;
        ThemeCubit cubit(PreferencesStore::shared());
        Theme theme(&cubit);
        test_support::await(cubit.setPalette(QStringLiteral("orange_warm")));
        test_support::await(cubit.setThemeMode(ThemeMode::light));
        const AppTheme expected =
            buildThemeForPalette(Brightness::light, "orange_warm", supportedThemePalettes());
        QCOMPARE(theme.target(), expected);
        QTRY_VERIFY(theme.current() == expected);
    }

    void bundledFontsRegister() {
        QVERIFY2(qobject_cast<QGuiApplication*>(QCoreApplication::instance()),
                 "the font database needs a QGuiApplication");
        QCOMPARE(registerApplicationFonts(), 4);
        QVERIFY(QFontDatabase::families().contains(QStringLiteral("Montserrat")));
        QVERIFY(QFontDatabase::styles(QStringLiteral("Montserrat")).size() >= 4);
        // A text with no font of its own resolves to the bundled family.
        QCOMPARE(QFontInfo(QFont()).family(), QStringLiteral("Montserrat"));
    }
};

CORVALUND_TEST(ThemeTest)
#include "theme_test.moc"
