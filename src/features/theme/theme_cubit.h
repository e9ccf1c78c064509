#pragma once

#include <QObject>

#include <QCoroTask>

#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

#include "core/utils/async_guard.h"
#include "features/theme/theme_state.h"

class PreferencesStore;

// Light or dark mode and the colour palette, kept in the preferences under "themeMode" and
// "themePalette". A change is written before it is published; a failed write
// (PreferencesWriteError) fails the task and leaves the state as it was.
class ThemeCubit : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("provided by the root view")
    Q_PROPERTY(ThemeState state READ state NOTIFY stateChanged)

public:
    explicit ThemeCubit(std::shared_ptr<PreferencesStore> preferences, QObject* parent = nullptr);

    const ThemeState& state() const { return m_state; }

    // Does nothing when the mode is the current one.
    QCoro::Task<> setThemeMode(ThemeMode mode);
    // Does nothing for an id no palette has, or for the selected one.
    QCoro::Task<> setPalette(QString id);

    // For the views: the two changes above, their failures dropped.
    Q_INVOKABLE void setDark(bool dark) {
        fireAndForget(setThemeMode(dark ? ThemeMode::dark : ThemeMode::light), "theme: mode");
    }
    Q_INVOKABLE void choosePalette(const QString& id) {
        fireAndForget(setPalette(id), "theme: palette");
    }

Q_SIGNALS:
    void stateChanged(const ThemeState& state);

protected:
    void publish(ThemeState state);

private:
    static QString restorePaletteId(const std::optional<QString>& stored,
                                    const QList<ThemePaletteEntity>& palettes);

    std::shared_ptr<PreferencesStore> m_preferences;
    ThemeState m_state;
};
