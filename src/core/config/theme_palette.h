#pragma once

#include <QList>

#include "core/config/theme_colors.h"

// The colours of one palette in its light and dark variant. Each palette is a class of its
// own with one instance (blueColdPalette(), orangeWarmPalette()), reached as a const reference.
class ThemePalette {
public:
    virtual ~ThemePalette() = default;

    ColorScheme lightScheme;
    ColorScheme darkScheme;
    TextColors lightTextColors;
    TextColors darkTextColors;
    MessageColors lightMessageColors;
    MessageColors darkMessageColors;
    CardColors lightCardColors;
    CardColors darkCardColors;
    IconColors lightIconColors;
    IconColors darkIconColors;
    NoticeColors lightNoticeColors;
    NoticeColors darkNoticeColors;
    Argb darkInputFill = 0;
    Argb lightInputFill = 0;
    // The primary colour where it colours text (links, names, text buttons): a shade of it
    // that reads on the variant's surfaces and cards.
    Argb darkPrimaryText = 0;
    Argb lightPrimaryText = 0;

    // The five sets of the variant: text, card, message, icon, notice colours.
    QList<ThemeExtension> extensionsFor(Brightness brightness) const;

protected:
    ThemePalette() = default;
    ThemePalette(const ThemePalette&) = default;
};

class BlueColdPalette final : public ThemePalette {
public:
    BlueColdPalette();
};

class OrangeWarmPalette final : public ThemePalette {
public:
    OrangeWarmPalette();
};

const BlueColdPalette& blueColdPalette();
const OrangeWarmPalette& orangeWarmPalette();
