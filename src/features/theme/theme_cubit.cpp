/*
 * Restores the theme mode and palette from the preferences, then applies later changes. The
 * constructor fills the state directly, so no stateChanged goes out for the restored values.
 * setThemeMode and setPalette each compare the request with the current state, store it and hand a
 * changed copy to publish.
 */
#include "features/theme/theme_cubit.h"

#include "core/config/app_theme.h"
#include "services/preferences/preferences_store.h"

namespace {
const QString themeModeKey = QStringLiteral("themeMode");
const QString themePaletteKey = QStringLiteral("themePalette");

// The comparison is exact and case-sensitive, so callers put an id through normalizePaletteId
// first. An empty list gives false.
bool hasPalette(const QList<ThemePaletteEntity>& palettes, const QString& id) {
    for (const ThemePaletteEntity& palette : palettes) {
        if (palette.id == id) return true;
    }
    return false;
}
}  // namespace

ThemeState ThemeState::copyWith(std::optional<ThemeMode> newThemeMode,
                                std::optional<QString> newSelectedPaletteId) const {
    ThemeState copy = *this;
    if (newThemeMode) copy.themeMode = *newThemeMode;
    if (newSelectedPaletteId) copy.selectedPaletteId = *newSelectedPaletteId;
    return copy;
}

QVariantList ThemeState::paletteList() const {
    QVariantList list;
    for (const ThemePaletteEntity& palette : palettes) list.append(QVariant::fromValue(palette));
    return list;
}

ThemeCubit::ThemeCubit(std::shared_ptr<PreferencesStore> preferences, QObject* parent)
    : QObject(parent), m_preferences(std::move(preferences)) {
    // Only the exact word selects light; anything else, or nothing, is dark.
    const bool light = m_preferences->getString(themeModeKey) == QStringLiteral("light");
    m_state.themeMode = light ? ThemeMode::light : ThemeMode::dark;
    // Has to be filled before the next statement, which checks the stored id against this list.
    m_state.palettes = supportedThemePalettes();
    m_state.selectedPaletteId =
        restorePaletteId(m_preferences->getString(themePaletteKey), m_state.palettes);
}

QString ThemeCubit::restorePaletteId(const std::optional<QString>& stored,
                                     const QList<ThemePaletteEntity>& palettes) {
    const QString id = normalizePaletteId(stored.value_or(QString()));
    if (hasPalette(palettes, id)) return id;
    // A missing or unknown id falls back to the first palette, and to the default entity's id only
    // when the list is empty. The fallback is not written back to the preferences.
    return palettes.isEmpty() ? defaultThemePaletteEntity().id : palettes.first().id;
}

QCoro::Task<> ThemeCubit::setThemeMode(ThemeMode mode) {
    if (mode == m_state.themeMode) co_return;
    m_preferences->setString(
        themeModeKey, mode == ThemeMode::light ? QStringLiteral("light") : QStringLiteral("dark"));
    publish(m_state.copyWith(mode));
}

QCoro::Task<> ThemeCubit::setPalette(QString id) {
    const QString normalized = normalizePaletteId(id);
    if (!hasPalette(m_state.palettes, normalized)) co_return;
    if (normalized == m_state.selectedPaletteId) co_return;
    m_preferences->setString(themePaletteKey, normalized);
    // The nullopt keeps the current mode; only the palette id is replaced.
    publish(m_state.copyWith(std::nullopt, normalized));
}

void ThemeCubit::publish(ThemeState state) {
    // Assigned before the signal, so a slot that calls state() already sees the new value.
    m_state = std::move(state);
    Q_EMIT stateChanged(m_state);
}
