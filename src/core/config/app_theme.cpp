/*
 * Turns a palette and a brightness into a complete AppTheme, and blends two finished themes.
 * buildThemeForPalette resolves an id to a palette and hands it to buildThemeFromPalette, which
 * picks the light or dark scheme and derives the text, field, button and menu looks from it.
 * lerpAppTheme copies the nearer theme and then overwrites what can move, with helpers that do the
 * same for text, fields and buttons. The functions work on values and share no mutable state.
 */
#include "core/config/app_theme.h"

namespace {
constexpr Argb white = 0xFFFFFFFF;
constexpr Argb transparent = 0x00000000;
constexpr double cornerRadius = 8;

// The trailing 0 is the colour, which buildThemeFromPalette fills in once the scheme is known.
TextStyleSpec style(double size, int weight, double letterSpacing) {
    return {size, weight, letterSpacing, 0};
}

InputDecorationSpec inputDecorationFor(const ColorScheme& scheme, Argb fill) {
    InputDecorationSpec decoration;
    decoration.filled = true;
    decoration.fillColor = fill;
    // The resting borders have a radius but no side, so a field shows just its fill until focus
    // draws the 1.2 wide line.
    decoration.border = {cornerRadius, std::nullopt};
    decoration.enabledBorder = {cornerRadius, std::nullopt};
    decoration.focusedBorder = {cornerRadius, BorderSide{withOpacity(scheme.primary, 0.45), 1.2}};
    decoration.labelColor = withOpacity(scheme.onSurface, 0.8);
    decoration.hintColor = withOpacity(scheme.onSurface, 0.7);
    decoration.contentPaddingHorizontal = 16;
    decoration.contentPaddingVertical = 12;
    return decoration;
}

std::optional<BorderSide> lerpSide(const std::optional<BorderSide>& a,
                                   const std::optional<BorderSide>& b, double t) {
    // With a side missing there is no colour or width to start from, so the outline appears or
    // vanishes at the midpoint. With both present, widths 1.0 and 2.0 at t = 0.25 give 1.25.
    if (!a || !b) return t < 0.5 ? a : b;
    return BorderSide{lerpArgb(a->color, b->color, t), a->width + (b->width - a->width) * t};
}

OutlineBorder lerpBorder(const OutlineBorder& a, const OutlineBorder& b, double t) {
    return {a.radius + (b.radius - a.radius) * t, lerpSide(a.side, b.side, t)};
}

InputDecorationSpec lerpDecoration(const InputDecorationSpec& a, const InputDecorationSpec& b,
                                   double t) {
    // Copying the nearer side first makes the fields not listed below, the filled flag and the
    // paddings, switch at t = 0.5. A colour added to the spec needs its own line here, or it will
    // jump as well.
    InputDecorationSpec r = t < 0.5 ? a : b;
    r.fillColor = lerpArgb(a.fillColor, b.fillColor, t);
    r.border = lerpBorder(a.border, b.border, t);
    r.enabledBorder = lerpBorder(a.enabledBorder, b.enabledBorder, t);
    r.focusedBorder = lerpBorder(a.focusedBorder, b.focusedBorder, t);
    r.labelColor = lerpArgb(a.labelColor, b.labelColor, t);
    r.hintColor = lerpArgb(a.hintColor, b.hintColor, t);
    return r;
}

ButtonSpec lerpButton(const ButtonSpec& a, const ButtonSpec& b, double t) {
    // Radius and paddings come from this copy and switch at the midpoint.
    ButtonSpec r = t < 0.5 ? a : b;
    r.background = lerpArgb(a.background, b.background, t);
    r.foreground = lerpArgb(a.foreground, b.foreground, t);
    r.side = lerpSide(a.side, b.side, t);
    return r;
}

TextThemeSpec lerpTextTheme(const TextThemeSpec& a, const TextThemeSpec& b, double t) {
    TextThemeSpec r = t < 0.5 ? a : b;
    const auto from = a.styles();
    const auto to = b.styles();
    // r is not const, so these pointers allow writing into r itself. The three lists share the
    // order fixed in stylesOf, so one index means the same style in each.
    const auto result = r.styles();
    for (qsizetype i = 0; i < result.size(); ++i)
        result[i]->color = lerpArgb(from[i]->color, to[i]->color, t);
    return r;
}
}  // namespace

namespace {
// Holds the style order once for both overloads of styles(). The pointers lead into the theme
// passed in, so they are valid only while that object lives and stays in place.
template <typename Style, typename Theme>
QList<Style*> stylesOf(Theme& t) {
    return {&t.displayLarge,   &t.displayMedium, &t.displaySmall, &t.headlineLarge,
            &t.headlineMedium, &t.headlineSmall, &t.titleLarge,   &t.titleMedium,
            &t.titleSmall,     &t.bodyLarge,     &t.bodyMedium,   &t.bodySmall,
            &t.labelLarge,     &t.labelMedium,   &t.labelSmall};
}
}  // namespace

QList<TextStyleSpec*> TextThemeSpec::styles() {
    return stylesOf<TextStyleSpec>(*this);
}

QList<const TextStyleSpec*> TextThemeSpec::styles() const {
    return stylesOf<const TextStyleSpec>(*this);
}

TextThemeSpec defaultTextTheme() {
    TextThemeSpec theme;
    theme.displayLarge = style(57, 400, -0.25);
    theme.displayMedium = style(45, 400, 0);
    theme.displaySmall = style(36, 400, 0);
    theme.headlineLarge = style(32, 400, 0);
    theme.headlineMedium = style(28, 400, 0);
    theme.headlineSmall = style(24, 400, 0);
    theme.titleLarge = style(22, 400, 0);
    theme.titleMedium = style(16, 500, 0.15);
    theme.titleSmall = style(14, 500, 0.1);
    theme.bodyLarge = style(16, 400, 0.5);
    theme.bodyMedium = style(14, 400, 0.25);
    theme.bodySmall = style(12, 400, 0.4);
    theme.labelLarge = style(14, 500, 0.1);
    theme.labelMedium = style(12, 500, 0.5);
    theme.labelSmall = style(11, 500, 0.5);
    return theme;
}

TextThemeSpec withLetterSpacing(const TextThemeSpec& textTheme) {
    // The pointers from styles() must come from the copy, as the loop writes through them and the
    // argument has to stay unchanged.
    TextThemeSpec copy = textTheme;
    for (TextStyleSpec* style : copy.styles()) style->letterSpacing = 0;
    return copy;
}

QString normalizePaletteId(const QString& id) {
    if (id.isEmpty()) return defaultThemePaletteEntity().id;
    // The orange palette's identifier before the light variant existed.
    if (id == QLatin1String("dark_orange_warm")) return orangeWarmPaletteEntity().id;
    // The id is not checked against any list here; resolveThemePaletteById handles one that
    // matches nothing.
    return id;
}

ThemePaletteEntity resolveThemePaletteById(const QString& id,
                                           const QList<ThemePaletteEntity>& palettes) {
    const QString normalized = normalizePaletteId(id);
    for (const ThemePaletteEntity& entity : palettes) {
        if (entity.id == normalized) return entity;
    }
    // An unknown id gets the first palette of the list, which need not be the default one.
    return palettes.isEmpty() ? defaultThemePaletteEntity() : palettes.first();
}

AppTheme buildThemeFromPalette(Brightness brightness, const ThemePalette& palette) {
    const bool dark = brightness == Brightness::dark;
    AppTheme theme;
    theme.brightness = brightness;
    theme.colorScheme = dark ? palette.darkScheme : palette.lightScheme;
    // Refers to the theme's own scheme, so the scheme has to be chosen before this point;
    // everything below reads its colours through it.
    const ColorScheme& scheme = theme.colorScheme;

    theme.textTheme = withLetterSpacing(defaultTextTheme());
    theme.textTheme.fontFamily = QString::fromLatin1(kAppFontFamily);
    // Body and display colours together cover all fifteen styles.
    for (TextStyleSpec* style : theme.textTheme.styles()) style->color = scheme.onSurface;

    theme.inputDecoration =
        inputDecorationFor(scheme, dark ? palette.darkInputFill : palette.lightInputFill);
    theme.extensions = palette.extensionsFor(brightness);

    // The dark track is a fixed grey that no palette changes, while the light one follows the
    // scheme.
    theme.progressTrackColor = dark ? 0xFF333333 : scheme.surfaceContainerHighest;
    theme.progressStopIndicatorRadius = 12;

    theme.elevatedButton = {scheme.primary, scheme.onPrimary, std::nullopt, cornerRadius, 0, 0};
    // Fill and outline are the primary colour at 10% and 30% opacity, so whatever lies behind the
    // button shows through.
    theme.outlinedButton = {withOpacity(scheme.primary, 0.1),
                            scheme.primary,
                            BorderSide{withOpacity(scheme.primary, 0.3), 1.0},
                            cornerRadius,
                            8,
                            4};
    theme.segmentedButton = {scheme.surface, scheme.onSurface, scheme.primary, scheme.onPrimary,
                             cornerRadius};
    theme.textButtonRadius = cornerRadius;

    theme.dividerColor = withOpacity(scheme.onSurface, 0.1);
    theme.appBarSurfaceTint = transparent;
    theme.appBarRadius = 12;
    theme.appBarCenterTitle = false;
    theme.dialogRadius = 12;
    theme.listTileRadius = cornerRadius;

    theme.menuRadius = cornerRadius;
    // Copies the finished field look, so inputDecoration has to be set first. Later changes to it
    // would not reach the menu fields.
    theme.menuInputDecoration = theme.inputDecoration;
    const OutlineBorder plainOutline{cornerRadius, BorderSide{}};
    theme.menuInputDecoration.border = plainOutline;
    theme.menuInputDecoration.enabledBorder = plainOutline;
    theme.menuInputDecoration.focusedBorder = plainOutline;

    // The badge has the same colours in every palette and brightness.
    theme.badge = {0xFFC62828, white, 12};
    theme.pageBackground = scheme.background;
    theme.primaryText = dark ? palette.darkPrimaryText : palette.lightPrimaryText;
    return theme;
}

AppTheme buildThemeForPalette(Brightness brightness, const QString& paletteId,
                              const QList<ThemePaletteEntity>& palettes) {
    // The resolved entity is a temporary that lives until the end of this statement, so its
    // palette can be used throughout the build. The entity's palette must not be null, as it is
    // dereferenced unchecked.
    return buildThemeFromPalette(brightness, *resolveThemePaletteById(paletteId, palettes).palette);
}

AppTheme lerpAppTheme(const AppTheme& a, const AppTheme& b, double t) {
    // Brightness, radii, the title alignment and the other values not assigned below come from
    // this copy, so they switch at t = 0.5.
    AppTheme r = t < 0.5 ? a : b;
    r.colorScheme = a.colorScheme.lerp(b.colorScheme, t);
    r.textTheme = lerpTextTheme(a.textTheme, b.textTheme, t);
    r.inputDecoration = lerpDecoration(a.inputDecoration, b.inputDecoration, t);
    // The copy above brought the nearer theme's sets along; without clearing, the blended ones
    // would be added after them.
    r.extensions.clear();
    // The result has exactly a's sets, in a's order. A set with no partner in b is passed with a
    // null other and comes back unchanged.
    for (const ThemeExtension& extension : a.extensions) {
        const ThemeExtension* other = nullptr;
        for (const ThemeExtension& candidate : b.extensions) {
            // The variant index tells which colour set is held, so sets are paired by type and
            // their positions in the two lists may differ.
            if (candidate.index() == extension.index()) other = &candidate;
        }
        r.extensions.append(lerpExtension(extension, other, t));
    }
    r.progressTrackColor = lerpArgb(a.progressTrackColor, b.progressTrackColor, t);
    r.elevatedButton = lerpButton(a.elevatedButton, b.elevatedButton, t);
    r.outlinedButton = lerpButton(a.outlinedButton, b.outlinedButton, t);
    r.segmentedButton.background =
        lerpArgb(a.segmentedButton.background, b.segmentedButton.background, t);
    r.segmentedButton.foreground =
        lerpArgb(a.segmentedButton.foreground, b.segmentedButton.foreground, t);
    r.segmentedButton.selectedBackground =
        lerpArgb(a.segmentedButton.selectedBackground, b.segmentedButton.selectedBackground, t);
    r.segmentedButton.selectedForeground =
        lerpArgb(a.segmentedButton.selectedForeground, b.segmentedButton.selectedForeground, t);
    r.dividerColor = lerpArgb(a.dividerColor, b.dividerColor, t);
    r.appBarSurfaceTint = lerpArgb(a.appBarSurfaceTint, b.appBarSurfaceTint, t);
    // Menu outlines have a side in both built themes, so their colour and width blend instead of
    // switching.
    r.menuInputDecoration = lerpDecoration(a.menuInputDecoration, b.menuInputDecoration, t);
    r.badge.background = lerpArgb(a.badge.background, b.badge.background, t);
    r.badge.textColor = lerpArgb(a.badge.textColor, b.badge.textColor, t);
    r.pageBackground = lerpArgb(a.pageBackground, b.pageBackground, t);
    r.primaryText = lerpArgb(a.primaryText, b.primaryText, t);
    return r;
}
