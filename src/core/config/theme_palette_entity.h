#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include "core/config/theme_palette.h"

// A palette the user can select: the identifier stored in the preferences, the title shown in
// the palette list and the colours.
struct ThemePaletteEntity {
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)

public:
    QString id;
    QString title;
    const ThemePalette* palette = nullptr;
};

const ThemePaletteEntity& orangeWarmPaletteEntity();
const ThemePaletteEntity& blueColdPaletteEntity();

// The selectable palettes, in the order the palette list shows them.
const QList<ThemePaletteEntity>& supportedThemePalettes();
const ThemePaletteEntity& defaultThemePaletteEntity();
