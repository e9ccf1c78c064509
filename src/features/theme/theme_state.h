#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <QtQml/qqmlregistration.h>
#include <optional>

#include "core/config/theme_palette_entity.h"
#include "features/theme/theme_mode.h"

// The theme mode and the selected palette. No value equality: every publish notifies.
struct ThemeState {
    Q_GADGET
    QML_VALUE_TYPE(themeState)
    Q_PROPERTY(ThemeModes::ThemeMode themeMode MEMBER themeMode)
    Q_PROPERTY(QString selectedPaletteId MEMBER selectedPaletteId)
    // For views: the palettes as a list of ThemePaletteEntity values (id, title).
    Q_PROPERTY(QVariantList palettes READ paletteList)

public:
    ThemeMode themeMode = ThemeMode::dark;
    // Always the id of one of the palettes.
    QString selectedPaletteId;
    QList<ThemePaletteEntity> palettes;

    // Each given argument replaces its field; the palette list always stays.
    ThemeState copyWith(std::optional<ThemeMode> newThemeMode,
                        std::optional<QString> newSelectedPaletteId = std::nullopt) const;
    QVariantList paletteList() const;
};
