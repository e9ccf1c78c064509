/*
 * Pairs each palette with its identifier and title, and offers the pairs singly, as a list and as
 * the default.
 */
#include "core/config/theme_palette_entity.h"

const ThemePaletteEntity& orangeWarmPaletteEntity() {
    // The pointer stays valid because the palette is a function-local static.
    static const ThemePaletteEntity entity{QStringLiteral("orange_warm"),
                                           QStringLiteral("Orange Warm"), &orangeWarmPalette()};
    return entity;
}

const ThemePaletteEntity& blueColdPaletteEntity() {
    static const ThemePaletteEntity entity{QStringLiteral("blue_cold"), QStringLiteral("Blue Cold"),
                                           &blueColdPalette()};
    return entity;
}

const QList<ThemePaletteEntity>& supportedThemePalettes() {
    // The list holds copies: compare entries by id or palette pointer, not by entity address.
    static const QList<ThemePaletteEntity> palettes{orangeWarmPaletteEntity(),
                                                    blueColdPaletteEntity()};
    return palettes;
}

const ThemePaletteEntity& defaultThemePaletteEntity() {
    // The default is the second list entry, not the first.
    return blueColdPaletteEntity();
}
