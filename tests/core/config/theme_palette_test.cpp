/*
 * Checks the way from a stored palette id to a finished theme: the id is normalized, looked up in
 * a list of palettes and turned into an AppTheme for one brightness. The data-driven tests cover
 * the lookup and the colours of both palettes, and the remaining ones look at interpolation,
 * borders, text styles and buttons. Expected colours are ARGB literals, with the alpha in the top
 * byte. Each test builds its own themes from the shared palette table and leaves that table
 * unchanged.
 */
#include <QTest>

#include "core/config/app_theme.h"
#include "test_registry.h"

// Lets a Brightness travel through a test table column and back out with QFETCH. The macro has to
// stand at global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(Brightness)

namespace {
// Builds a palette list in the order of the ids, not of the supported table, so {"blue_cold",
// "orange_warm"} gives the reverse of that table. An id without a match adds nothing, and an id
// given twice is added twice.
QList<ThemePaletteEntity> paletteList(const QStringList& ids) {
    QList<ThemePaletteEntity> list;
    for (const QString& id : ids) {
        for (const ThemePaletteEntity& entity : supportedThemePalettes())
            if (entity.id == id) list.append(entity);
    }
    return list;
}
}  // namespace

class ThemePaletteTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void supportedPalettesInOrder() {
        const QList<ThemePaletteEntity>& palettes = supportedThemePalettes();
        QCOMPARE(palettes.size(), 2);
        QCOMPARE(palettes[0].id, QStringLiteral("orange_warm"));
        QCOMPARE(palettes[0].title, QStringLiteral("Orange Warm"));
        // Compares addresses, not colours: the entry must point at the very object the accessor
        // returns.
        QCOMPARE(palettes[0].palette, &orangeWarmPalette());
        QCOMPARE(palettes[1].id, QStringLiteral("blue_cold"));
        QCOMPARE(palettes[1].title, QStringLiteral("Blue Cold"));
        QCOMPARE(palettes[1].palette, &blueColdPalette());
        // The default is the second entry. Falling back to the default and falling back to the
        // first entry are therefore different results, which the resolving rows below rely on.
        QCOMPARE(defaultThemePaletteEntity().id, QStringLiteral("blue_cold"));
    }

    void normalizesPaletteIds_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("normalized");
        // A null string and an empty one are treated alike, both becoming the default id.
        QTest::newRow("null") << QString() << "blue_cold";
        QTest::newRow("empty") << ""
                               << "blue_cold";
        QTest::newRow("earlier orange id") << "dark_orange_warm"
                                           << "orange_warm";
        QTest::newRow("orange") << "orange_warm"
                                << "orange_warm";
        QTest::newRow("blue") << "blue_cold"
                              << "blue_cold";
        // Normalizing does not check that an id exists. An unknown one passes through, and the
        // fallback happens later, when it is looked up in a list.
        QTest::newRow("unknown stays") << "purple_night"
                                       << "purple_night";
        // The id is not trimmed, so a single space counts as an unknown id instead of an empty
        // one.
        QTest::newRow("blank is not empty") << " "
                                            << " ";
    }

    void normalizesPaletteIds() {
        QFETCH(QString, id);
        QFETCH(QString, normalized);
        QCOMPARE(normalizePaletteId(id), normalized);
    }

    void resolvesPalettes_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<QString>("resolved");
        const QStringList supported{"orange_warm", "blue_cold"};
        // The empty id is first normalized to blue_cold and then found in second place; without
        // that step the first entry, orange_warm, would be returned.
        QTest::newRow("empty id") << "" << supported << "blue_cold";
        QTest::newRow("earlier orange id") << "dark_orange_warm" << supported << "orange_warm";
        // An unknown id yields the first entry of the given list, here orange_warm, although the
        // default is blue_cold.
        QTest::newRow("unknown gives the first") << "purple_night" << supported << "orange_warm";
        QTest::newRow("known") << "blue_cold" << supported << "blue_cold";
        // With the list reversed the same unknown id gives blue_cold, so the answer depends on the
        // list's order and not on a fixed palette.
        QTest::newRow("unknown, other order")
            << "purple_night" << QStringList{"blue_cold", "orange_warm"} << "blue_cold";
        // Only the given list counts: a supported id that is absent from it is handled like an
        // unknown one.
        QTest::newRow("not in a shorter list")
            << "orange_warm" << QStringList{"blue_cold"} << "blue_cold";
        // There is no first entry to fall back to here, so the default is the last resort.
        QTest::newRow("empty list gives the default")
            << "orange_warm" << QStringList{} << "blue_cold";
    }

    void resolvesPalettes() {
        QFETCH(QString, id);
        QFETCH(QStringList, list);
        QFETCH(QString, resolved);
        // The list is a temporary that ends with this statement, so the entity is kept by value.
        // Its palette pointer leads to an object outside the list and stays usable below.
        const ThemePaletteEntity entity = resolveThemePaletteById(id, paletteList(list));
        QCOMPARE(entity.id, resolved);
        // The raw id is passed on purpose: building by id must apply the same normalizing and
        // fallback as the lookup above, and so end in the same theme as building from the resolved
        // palette.
        QCOMPARE(buildThemeForPalette(Brightness::light, id, paletteList(list)),
                 buildThemeFromPalette(Brightness::light, *entity.palette));
    }

    // One row per palette and brightness: roles of the scheme, one or two colours of each set
    // and the input fill, against the published values.
    void colours_data() {
        QTest::addColumn<QString>("palette");
        QTest::addColumn<Brightness>("brightness");
        QTest::addColumn<QList<quint32>>("scheme");   // primary, onPrimary, surface, background
        QTest::addColumn<QList<quint32>>("text");     // main, secondary, muted
        QTest::addColumn<QList<quint32>>("card");     // background, highlight
        QTest::addColumn<QList<quint32>>("message");  // ownBubble, selectedTint
        QTest::addColumn<QList<quint32>>("icon");     // regular, activeBackground
        QTest::addColumn<QList<quint32>>("notice");   // accent, mutedBadge, badgeText, badge
        QTest::addColumn<quint32>("inputFill");
        // In both light rows the notice accent and badge equal the primary colour, unlike in the
        // dark rows.
        QTest::newRow("blue cold light")
            << "blue_cold" << Brightness::light
            << QList<quint32>{0xFF7087FF, 0xFF1B1B1D, 0xFFE3EFFA, 0xFFFFFFFF}
            << QList<quint32>{0xFF1B1B1D, 0xFF4B5DB2, 0xFF4D5DB0}
            << QList<quint32>{0xFFEAF5FF, 0xFFCDE6FF} << QList<quint32>{0xFFC4CEFF, 0x335051F5}
            << QList<quint32>{0xFF85B6FF, 0xFFCDE6FF}
            << QList<quint32>{0xFF7087FF, 0xFF989898, 0xFF1B1B1D, 0xFF7087FF} << 0xFFFFFFFFu;
        // The accent and badge, 0xFF3D5EFF, differ from the primary 0xFF7087FF here. The selected
        // tint is the same as in the light row, with alpha 0x33, which is 51 of 255 or 20 %.
        QTest::newRow("blue cold dark")
            << "blue_cold" << Brightness::dark
            << QList<quint32>{0xFF7087FF, 0xFF141517, 0xFF222328, 0xFF141517}
            << QList<quint32>{0xFFFFFFFF, 0xFFBDBDBD, 0xFFBDBDBD}
            << QList<quint32>{0xFF282A32, 0xFF2C3747} << QList<quint32>{0xFF252942, 0x335051F5}
            << QList<quint32>{0xFF707070, 0xFF141517}
            << QList<quint32>{0xFF3D5EFF, 0xFF5C5855, 0xFFFFFFFF, 0xFF3D5EFF} << 0xFF282A32u;
        QTest::newRow("orange warm light")
            << "orange_warm" << Brightness::light
            << QList<quint32>{0xFFFF8438, 0xFF1B1B1D, 0xFFFFFFFF, 0xFFE6E6E6}
            << QList<quint32>{0xFF1B1B1D, 0xFF626262, 0xFF666666}
            << QList<quint32>{0xFFF5F5F5, 0xFFFFE7CC} << QList<quint32>{0xFFFFF1E2, 0x80F3721E}
            << QList<quint32>{0xFF989898, 0xFFFFE7CC}
            << QList<quint32>{0xFFFF8438, 0xFF989898, 0xFF1B1B1D, 0xFFFF8438} << 0xFFE6E6E6u;
        // The input fill 0xFF3D3D3D is a shade of its own, neither the surface nor the card
        // background, whereas the dark blue row reuses its card background.
        QTest::newRow("orange warm dark")
            << "orange_warm" << Brightness::dark
            << QList<quint32>{0xFFFF8438, 0xFF1B1B1D, 0xFF333333, 0xFF1B1B1D}
            << QList<quint32>{0xFFFFFFFF, 0xFFBDBDBD, 0xFFBDBDBD}
            << QList<quint32>{0xFF373737, 0xFF4B4B4B} << QList<quint32>{0xFF47382B, 0x80FF8438}
            << QList<quint32>{0xFF707070, 0xFF484848}
            << QList<quint32>{0xFFC2410C, 0xFF5C5855, 0xFFFFFFFF, 0xFFC2410C} << 0xFF3D3D3Du;
    }

    void colours() {
        QFETCH(QString, palette);
        QFETCH(Brightness, brightness);
        QFETCH(QList<quint32>, scheme);
        QFETCH(QList<quint32>, text);
        QFETCH(QList<quint32>, card);
        QFETCH(QList<quint32>, message);
        QFETCH(QList<quint32>, icon);
        QFETCH(QList<quint32>, notice);
        QFETCH(quint32, inputFill);
        const AppTheme theme = buildThemeForPalette(brightness, palette, supportedThemePalettes());
        QCOMPARE(theme.brightness, brightness);
        const ColorScheme& s = theme.colorScheme;
        // The colours are listed in the order given beside the column, so the index in a failure
        // message tells which role is wrong.
        QCOMPARE((QList<quint32>{s.primary, s.onPrimary, s.surface, s.background}), scheme);
        QCOMPARE(theme.pageBackground, s.background);
        const TextColors* t = theme.extension<TextColors>();
        QVERIFY(t);
        QCOMPARE((QList<quint32>{t->main, t->secondary, t->muted}), text);
        const CardColors* c = theme.extension<CardColors>();
        QCOMPARE((QList<quint32>{c->background, c->highlight}), card);
        const MessageColors* m = theme.extension<MessageColors>();
        QCOMPARE((QList<quint32>{m->ownBubble, m->selectedTint}), message);
        const IconColors* i = theme.extension<IconColors>();
        QCOMPARE((QList<quint32>{i->regular, i->activeBackground}), icon);
        const NoticeColors* n = theme.extension<NoticeColors>();
        QCOMPARE((QList<quint32>{n->accent, n->mutedBadge, n->badgeText, n->badge}), notice);
        QCOMPARE(theme.inputDecoration.fillColor, inputFill);
        // Body and display text take the scheme's onSurface.
        for (const TextStyleSpec* style : theme.textTheme.styles())
            QCOMPARE(style->color, s.onSurface);
        // The dark track is a fixed grey for both palettes. It matches the surface of dark orange
        // but not that of dark blue, 0xFF222328, so it must not be replaced by the surface role.
        QCOMPARE(theme.progressTrackColor,
                 brightness == Brightness::dark ? 0xFF333333u : s.surfaceContainerHighest);
    }

    void extensionsComeInOrder_data() {
        QTest::addColumn<QString>("palette");
        QTest::newRow("blue cold") << "blue_cold";
        QTest::newRow("orange warm") << "orange_warm";
    }

    void extensionsComeInOrder() {
        QFETCH(QString, palette);
        // The reference binds to the palette behind the pointer, not to the returned entity, so it
        // stays valid after that temporary is gone.
        const ThemePalette& p = *resolveThemePaletteById(palette, supportedThemePalettes()).palette;
        for (Brightness brightness : {Brightness::light, Brightness::dark}) {
            const QList<ThemeExtension> extensions = p.extensionsFor(brightness);
            QCOMPARE(extensions.size(), 5);
            // Each position has a fixed type. Code that reads by index with std::get, as the last
            // comparison of this test does, throws when the sets are reordered.
            QVERIFY(std::holds_alternative<TextColors>(extensions[0]));
            QVERIFY(std::holds_alternative<CardColors>(extensions[1]));
            QVERIFY(std::holds_alternative<MessageColors>(extensions[2]));
            QVERIFY(std::holds_alternative<IconColors>(extensions[3]));
            QVERIFY(std::holds_alternative<NoticeColors>(extensions[4]));
        }
        // The dark text colours are shared by both palettes.
        QCOMPARE(std::get<TextColors>(p.extensionsFor(Brightness::dark)[0]),
                 (TextColors{0xFFFFFFFF, 0xFFBDBDBD, 0xFFBDBDBD}));
    }

    void interpolatesColourSets() {
        const CardColors light = blueColdPalette().lightCardColors;
        const CardColors dark = blueColdPalette().darkCardColors;
        const ThemeExtension self = light;
        const ThemeExtension text = blueColdPalette().lightTextColors;
        const ThemeExtension other = dark;
        // A partner of another type is ignored and the colours stay as they are, even halfway.
        // std::get also proves that the result keeps the type of self, since it would throw
        // otherwise.
        QCOMPARE(std::get<CardColors>(lerpExtension(self, &text, 0.5)), light);
        // A null partner, meaning that the other theme has no such set, is handled the same way.
        QCOMPARE(std::get<CardColors>(lerpExtension(self, nullptr, 0.5)), light);
        // Both ends must return the exact input colours, with no rounding drift.
        QCOMPARE(std::get<CardColors>(lerpExtension(self, &other, 0)), light);
        QCOMPARE(std::get<CardColors>(lerpExtension(self, &other, 1)), dark);
        // 0xFFEAF5FF halfway to 0xFF282A32, channel by channel.
        QCOMPARE(std::get<CardColors>(lerpExtension(self, &other, 0.5)).background, 0xFF899099u);
        // Alpha is interpolated like the other channels: 255 * 0.5 is 127.5, which rounds up to
        // 128, or 0x80. The green channel above rounds the same way, from 143.5 to 0x90.
        QCOMPARE(lerpArgb(0x00000000, 0xFFFFFFFF, 0.5), 0x80808080u);
    }

    void interpolatesWholeThemes() {
        const AppTheme from =
            buildThemeForPalette(Brightness::light, "blue_cold", supportedThemePalettes());
        const AppTheme to =
            buildThemeForPalette(Brightness::dark, "orange_warm", supportedThemePalettes());
        // The two themes differ in both palette and brightness, and at either end the result must
        // still equal the whole input theme.
        QCOMPARE(lerpAppTheme(from, to, 0), from);
        QCOMPARE(lerpAppTheme(from, to, 1), to);
        const AppTheme half = lerpAppTheme(from, to, 0.5);
        QCOMPARE(half.colorScheme.primary, lerpArgb(0xFF7087FF, 0xFFFF8438, 0.5));
        // The dark orange badge differs from its primary, so this would fail if the badge were
        // interpolated from the scheme instead of from the extension.
        QCOMPARE(half.extension<NoticeColors>()->badge, lerpArgb(0xFF7087FF, 0xFFC2410C, 0.5));
    }

    void textFieldBorders() {
        const AppTheme theme =
            buildThemeForPalette(Brightness::light, "orange_warm", supportedThemePalettes());
        const InputDecorationSpec& d = theme.inputDecoration;
        QVERIFY(d.filled);
        QCOMPARE(d.focusedBorder.radius, 8.0);
        // Must come before the two comparisons below, which dereference the side; QVERIFY leaves
        // the test when there is none.
        QVERIFY(d.focusedBorder.side);
        QCOMPARE(d.focusedBorder.side->color, 0x73FF8438u);  // 45 % of 255 is 115
        QCOMPARE(d.focusedBorder.side->width, 1.2);
        // Without focus the field has no outline and is marked by its fill alone.
        QVERIFY(!d.enabledBorder.side);
        QVERIFY(!d.border.side);
        // Label and hint share one base colour and differ in alpha: 80 % of 255 is 204, or 0xCC,
        // and 70 % is 178.5, rounded up to 179, or 0xB3.
        QCOMPARE(d.labelColor, 0xCC1E1B18u);
        QCOMPARE(d.hintColor, 0xB31E1B18u);
        // Menus draw a plain outline in every state.
        for (const OutlineBorder& border :
             {theme.menuInputDecoration.border, theme.menuInputDecoration.enabledBorder,
              theme.menuInputDecoration.focusedBorder}) {
            QCOMPARE(border, (OutlineBorder{8, BorderSide{0xFF000000, 1.0}}));
        }
        // Menus differ from text fields in their borders but must keep the same fill.
        QCOMPARE(theme.menuInputDecoration.fillColor, d.fillColor);
    }

    void textThemeHasNoLetterSpacing() {
        const TextThemeSpec defaults = defaultTextTheme();
        const TextThemeSpec spaced = withLetterSpacing(defaults);
        // styles() yields pointers and not copies, so both specs are kept in named locals while
        // the lists are read.
        const auto before = defaults.styles();
        const auto after = spaced.styles();
        // Guards the loop as well: with an empty list it would pass without comparing anything.
        QCOMPARE(after.size(), 15);
        for (qsizetype i = 0; i < after.size(); ++i) {
            QCOMPARE(after[i]->letterSpacing, 0.0);
            QCOMPARE(after[i]->fontSize, before[i]->fontSize);
            QCOMPARE(after[i]->fontWeight, before[i]->fontWeight);
        }
        // The empty id selects the default palette. This part checks that a finished theme carries
        // the adjusted text styles, not only the helper's result.
        const AppTheme theme = buildThemeForPalette(Brightness::dark, "", supportedThemePalettes());
        QCOMPARE(theme.textTheme.fontFamily, QStringLiteral("Montserrat"));
        QCOMPARE(theme.textTheme.bodyLarge.letterSpacing, 0.0);
    }

    void outlinedButtonsAndDividersFollowPrimary() {
        const AppTheme theme =
            buildThemeForPalette(Brightness::dark, "blue_cold", supportedThemePalettes());
        QCOMPARE(theme.outlinedButton.foreground, 0xFF7087FFu);
        // 10 % of 255 is 25.5, rounded up to 26, or 0x1A; the border's 30 % is 76.5, rounded up to
        // 77, or 0x4D.
        QCOMPARE(theme.outlinedButton.background, 0x1A7087FFu);   // 10 %
        QCOMPARE(theme.outlinedButton.side->color, 0x4D7087FFu);  // 30 %
        QCOMPARE(theme.dividerColor, 0x1AF1F3FFu);                // onSurface at 10 %
        // This badge is separate from the one in NoticeColors, which is 0xFF3D5EFF for the same
        // theme.
        QCOMPARE(theme.badge.background, 0xFFC62828u);
    }
};

CORVALUND_TEST(ThemePaletteTest)
#include "theme_palette_test.moc"
