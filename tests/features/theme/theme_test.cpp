/*
 * Checks the theme from the cubit through to the colours a QML view shows, and that its text can
 * be read. The first tests change the cubit and wait for Theme to bring its current theme to the
 * target, once through live QML bindings and once on the C++ object alone. The middle ones build
 * each palette in light and dark and measure contrast ratios, then test the function that shifts a
 * colour until it reads. The last registers the bundled fonts and checks that default text uses
 * them.
 */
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
#include "core/config/app_theme.h"
#include "core/config/theme_palette.h"
#include "features/theme/app_fonts.h"
#include "features/theme/contrast.h"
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

// Takes 0xAARRGGBB and keeps the alpha byte, which QColor's plain QRgb constructor would drop. The
// focused border needs it: 0x73FF8438 has alpha 115 of 255, about 45%.
QColor argb(quint32 value) {
    return QColor::fromRgba(value);
}
}  // namespace

class ThemeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the tests, because viewQml imports the Corvalund modules and would not
    // compile without their types.
    void initTestCase() { registerQmlTypes(); }

    void viewsFollowThemeChanges() {
        TestEnvironment env;
        // Declaration order matters: locals are destroyed in reverse, so the view and the engine
        // go before the theme and the cubit their bindings read.
        ThemeCubit cubit(PreferencesStore::shared());
        Theme theme(&cubit);
        QQmlEngine engine;
        // Both names must be in the context before create(), since the bindings are first
        // evaluated while the view is being created.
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
        // A plain call from QML into ScreenSizes with width 1025; it depends on neither the theme
        // nor the cubit.
        QVERIFY(view->property("wide").toBool());
        // The colour comes from the orange palette while blue is selected, so schemeOf answers for
        // the palette asked for and not for the current one.
        QCOMPARE(view->property("previewSurface").value<QColor>(), argb(0xFF333333));
        const QFont title = view->property("titleMedium").value<QFont>();
        QCOMPARE(title.family(), QStringLiteral("Montserrat"));
        QCOMPARE(title.pixelSize(), 16);
        QCOMPARE(title.weight(), QFont::Medium);

        test_support::await(cubit.setPalette(QStringLiteral("orange_warm")));
        // The selected id comes straight from the cubit's state, so it is right as soon as the
        // await returns. The colours below come from the theme, which may still be on its way to
        // its target, so QTRY polls them while the event loop runs.
        QCOMPARE(view->property("selected").toString(), QStringLiteral("orange_warm"));
        QTRY_COMPARE(view->property("primary").value<QColor>(), argb(0xFFFF8438));
        QTRY_COMPARE(view->property("badge").value<QColor>(), argb(0xFFC2410C));

        test_support::await(cubit.setThemeMode(ThemeMode::light));
        QVERIFY(view->property("lightMode").toBool());
        QTRY_VERIFY(!view->property("dark").toBool());
        QTRY_COMPARE(view->property("mainText").value<QColor>(), argb(0xFF1B1B1D));
        // The palette is still orange after the mode change: this is the orange primary FF8438
        // with a lower alpha.
        QTRY_COMPARE(view->property("focusedBorder").value<QColor>(), argb(0x73FF8438));
        QCOMPARE(theme.current(), theme.target());
    }

    // A change that arrives during another one ends at the latest theme.
    void changeDuringAChangeEndsAtTheLatest() {
        TestEnvironment env;
        ThemeCubit cubit(PreferencesStore::shared());
        Theme theme(&cubit);
        test_support::await(cubit.setPalette(QStringLiteral("orange_warm")));
        // Sent without waiting for the theme to finish the palette change, so it can land in the
        // middle of it.
        test_support::await(cubit.setThemeMode(ThemeMode::light));
        const AppTheme expected =
            buildThemeForPalette(Brightness::light, "orange_warm", supportedThemePalettes());
        // The target has to be the final theme at once, while the current theme is given time to
        // catch up. The expected value is built directly, without a cubit or any change in
        // between.
        QCOMPARE(theme.target(), expected);
        QTRY_VERIFY(theme.current() == expected);
    }

    // Every text colour of every variant reads on every surface it is drawn on: plain,
    // secondary and muted text and the primary as text on the page, the surfaces and the
    // cards; the badges' text on both badge colours.
    void everyVariantsTextReads_data() {
        QTest::addColumn<QString>("palette");
        QTest::addColumn<bool>("dark");
        // Two palettes in two modes give four rows.
        for (const char* palette : {"blue_cold", "orange_warm"}) {
            QTest::addRow("%s light", palette) << QString::fromLatin1(palette) << false;
            QTest::addRow("%s dark", palette) << QString::fromLatin1(palette) << true;
        }
    }

    void everyVariantsTextReads() {
        QFETCH(QString, palette);
        QFETCH(bool, dark);
        const AppTheme theme = buildThemeForPalette(dark ? Brightness::dark : Brightness::light,
                                                    palette, supportedThemePalettes());
        const ColorScheme& scheme = theme.colorScheme;
        // The three extensions are dereferenced without a check, so each built theme must carry
        // all of them.
        const TextColors& text = *theme.extension<TextColors>();
        const CardColors& cards = *theme.extension<CardColors>();
        const NoticeColors& notices = *theme.extension<NoticeColors>();
        const QList<Argb> grounds{scheme.background,       scheme.surface,
                                  scheme.surfaceContainer, cards.background,
                                  cards.highlight,         theme.inputDecoration.fillColor};
        const QList<Argb> texts{text.main, text.secondary, text.muted, theme.primaryText};
        // Six grounds and four inks make 24 pairs for a row. A failure names both colours and the
        // ratio, so the pair can be found without a debugger.
        for (Argb ground : grounds) {
            for (Argb ink : texts) {
                // A ratio of 4.5 is also WCAG's AA minimum for normal-size text.
                const double ratio = contrastRatio(argb(ink), argb(ground));
                QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1 on %2: %3")
                                                      .arg(argb(ink).name(), argb(ground).name())
                                                      .arg(ratio, 0, 'f', 2)));
            }
        }
        // A field's placeholder, drawn see-through over the field's fill.
        const QColor fill = argb(theme.inputDecoration.fillColor);
        const QColor hint = argb(theme.inputDecoration.hintColor);
        // Mixes the two colours as the screen does, channel by channel: hint × alpha + fill × (1 −
        // alpha). With a hint channel of 1.0 at alpha 0.6 over a fill of 0.2, the result is 0.6 +
        // 0.08 = 0.68. Measuring the hint's own colour would judge one that is never shown.
        const QColor shownHint =
            QColor::fromRgbF(hint.redF() * hint.alphaF() + fill.redF() * (1 - hint.alphaF()),
                             hint.greenF() * hint.alphaF() + fill.greenF() * (1 - hint.alphaF()),
                             hint.blueF() * hint.alphaF() + fill.blueF() * (1 - hint.alphaF()));
        QVERIFY2(contrastRatio(shownHint, fill) >= 4.5, qPrintable(shownHint.name()));
        // One text colour serves three badge backgrounds, so changing it means checking it against
        // all three.
        for (Argb badge : {notices.accent, notices.mutedBadge, notices.badge})
            QVERIFY(contrastRatio(argb(notices.badgeText), argb(badge)) >= 4.5);
        QVERIFY(contrastRatio(argb(theme.badge.textColor), argb(theme.badge.background)) >= 4.5);
    }

    // A colour used as text keeps its hue and gets only as much darker (or lighter, on a dark
    // ground) as it needs to read.
    void readableShadesKeepTheirHue_data() {
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("ground");
        QTest::addColumn<bool>("unchanged");
        QTest::newRow("reads already") << QColor("#1b1b1d") << QColor("#ffffff") << true;
        QTest::newRow("orange on pale orange") << QColor("#ff8438") << QColor("#ead8ce") << false;
        QTest::newRow("red on pale red") << QColor("#e57373") << QColor("#fbebeb") << false;
        QTest::newRow("blue on dark grey") << QColor("#3d5eff") << QColor("#282a32") << false;
        // Here the direction matters. White on #777777 reaches only about 4.48, while black
        // reaches about 4.69, so the text has to get darker although it starts slightly lighter
        // than its ground.
        QTest::newRow("grey on mid grey") << QColor("#808080") << QColor("#777777") << false;
    }

    void readableShadesKeepTheirHue() {
        QFETCH(QColor, text);
        QFETCH(QColor, ground);
        QFETCH(bool, unchanged);
        const QColor shade = readableOn(text, ground);
        QVERIFY2(contrastRatio(shade, ground) >= 4.5, qPrintable(shade.name()));
        // Checks both ways: a colour that already reads must come back identical, and one that
        // does not must come back changed.
        QCOMPARE(shade == text, unchanged);
        // Greys are skipped because hue means little at low saturation: #1b1b1d has about 0.04.
        // The three degrees allow for rounding to whole colour steps.
        if (text.hslSaturationF() > 0.2) QVERIFY(qAbs(shade.hslHue() - text.hslHue()) <= 3);
        // No darker than needed: one step back towards the original no longer reads.
        if (!unchanged && shade != QColor(Qt::black) && shade != QColor(Qt::white)) {
            // The step back goes against the shift: a shade darkened to lightness 0.40 is tried at
            // 0.42, a lightened one 0.02 lower. Pure black and white are left out, being the ends
            // of the range.
            const bool darker = shade.lightnessF() < text.lightnessF();
            const QColor back = QColor::fromHslF(shade.hslHueF(), shade.hslSaturationF(),
                                                 shade.lightnessF() + (darker ? 0.02 : -0.02));
            QVERIFY(contrastRatio(back, ground) < 4.5);
        }
    }

    void bundledFontsRegister() {
        QVERIFY2(qobject_cast<QGuiApplication*>(QCoreApplication::instance()),
                 "the font database needs a QGuiApplication");
        QCOMPARE(registerApplicationFonts(), 4);
        QVERIFY(QFontDatabase::families().contains(QStringLiteral("Montserrat")));
        // At least four and not exactly four, since a system that has the family installed may add
        // styles of its own.
        QVERIFY(QFontDatabase::styles(QStringLiteral("Montserrat")).size() >= 4);
        // A text with no font of its own resolves to the bundled family.
        QCOMPARE(QFontInfo(QFont()).family(), QStringLiteral("Montserrat"));
    }
};

CORVALUND_TEST(ThemeTest)
#include "theme_test.moc"
