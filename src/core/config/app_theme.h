#pragma once

#include <QList>
#include <QString>

#include <optional>

#include "core/config/theme_colors.h"
#include "core/config/theme_palette.h"
#include "core/config/theme_palette_entity.h"

// One text style of the text theme; sizes in logical pixels, weights 100..900.
struct TextStyleSpec {
    double fontSize = 14;
    int fontWeight = 400;
    double letterSpacing = 0;
    Argb color = 0;

    bool operator==(const TextStyleSpec&) const = default;
};

// The family of every text of the app (bundled, so it never falls back to a system font).
inline constexpr char kAppFontFamily[] = "Montserrat";

struct TextThemeSpec {
    QString fontFamily;
    TextStyleSpec displayLarge;
    TextStyleSpec displayMedium;
    TextStyleSpec displaySmall;
    TextStyleSpec headlineLarge;
    TextStyleSpec headlineMedium;
    TextStyleSpec headlineSmall;
    TextStyleSpec titleLarge;
    TextStyleSpec titleMedium;
    TextStyleSpec titleSmall;
    TextStyleSpec bodyLarge;
    TextStyleSpec bodyMedium;
    TextStyleSpec bodySmall;
    TextStyleSpec labelLarge;
    TextStyleSpec labelMedium;
    TextStyleSpec labelSmall;

    // The fifteen styles in the order above, for code that treats them alike.
    QList<TextStyleSpec*> styles();
    QList<const TextStyleSpec*> styles() const;
    bool operator==(const TextThemeSpec&) const = default;
};

// The type scale every theme starts from, before colours and family are set.
TextThemeSpec defaultTextTheme();
// A copy in which all fifteen styles have letter spacing 0.
TextThemeSpec withLetterSpacing(const TextThemeSpec& textTheme);

struct BorderSide {
    Argb color = 0xFF000000;
    double width = 1.0;

    bool operator==(const BorderSide&) const = default;
};

// A rounded outline; no side means the outline is not drawn.
struct OutlineBorder {
    double radius = 0;
    std::optional<BorderSide> side;

    bool operator==(const OutlineBorder&) const = default;
};

// How every text field looks.
struct InputDecorationSpec {
    bool filled = false;
    Argb fillColor = 0;
    OutlineBorder border;
    OutlineBorder enabledBorder;
    OutlineBorder focusedBorder;
    Argb labelColor = 0;
    Argb hintColor = 0;
    double contentPaddingHorizontal = 0;
    double contentPaddingVertical = 0;

    bool operator==(const InputDecorationSpec&) const = default;
};

struct ButtonSpec {
    Argb background = 0;
    Argb foreground = 0;
    std::optional<BorderSide> side;
    double radius = 0;
    double paddingHorizontal = 0;
    double paddingVertical = 0;

    bool operator==(const ButtonSpec&) const = default;
};

struct SegmentedButtonSpec {
    Argb background = 0;
    Argb foreground = 0;
    Argb selectedBackground = 0;
    Argb selectedForeground = 0;
    double radius = 0;

    bool operator==(const SegmentedButtonSpec&) const = default;
};

struct BadgeSpec {
    Argb background = 0;
    Argb textColor = 0;
    double textSize = 0;

    bool operator==(const BadgeSpec&) const = default;
};

// The complete visual theme of one palette in one brightness.
struct AppTheme {
    Brightness brightness = Brightness::dark;
    ColorScheme colorScheme;
    TextThemeSpec textTheme;
    InputDecorationSpec inputDecoration;
    // Text colours, card colours, message colours, icon colours, notice colours.
    QList<ThemeExtension> extensions;
    Argb progressTrackColor = 0;
    double progressStopIndicatorRadius = 0;
    ButtonSpec elevatedButton;
    ButtonSpec outlinedButton;
    SegmentedButtonSpec segmentedButton;
    double textButtonRadius = 0;
    Argb dividerColor = 0;
    Argb appBarSurfaceTint = 0;
    double appBarRadius = 0;
    bool appBarCenterTitle = false;
    double dialogRadius = 0;
    double listTileRadius = 0;
    double menuRadius = 0;
    InputDecorationSpec menuInputDecoration;
    BadgeSpec badge;
    Argb pageBackground = 0;
    Argb primaryText = 0;

    template <typename T>
    const T* extension() const {
        return findExtension<T>(extensions);
    }

    bool operator==(const AppTheme&) const = default;
};

// An empty (or null) id gives the default palette's id; the id of an earlier version of the
// orange palette gives its current id; any other id comes back unchanged.
QString normalizePaletteId(const QString& id);

// The palette of the list with the normalised id; else the list's first palette, or the
// default one for an empty list.
ThemePaletteEntity resolveThemePaletteById(const QString& id,
                                           const QList<ThemePaletteEntity>& palettes);

AppTheme buildThemeFromPalette(Brightness brightness, const ThemePalette& palette);
AppTheme buildThemeForPalette(Brightness brightness, const QString& paletteId,
                              const QList<ThemePaletteEntity>& palettes);

// Every colour moves from a (t = 0) to b (t = 1); the values that cannot move switch at
// the midpoint. Extensions follow lerpExtension.
AppTheme lerpAppTheme(const AppTheme& a, const AppTheme& b, double t);
