#pragma once

#include <QString>

#include <QCoroTask>

#include <optional>

#include "core/config/popular_emojis.h"

class PreferencesReader;

// Values every layer reads without a view context or the registry. Start-up loads them; an
// organization switch and a sign-in change the first two while the program runs.
struct AppConstants {
    // Base address of the selected organization's server; "" when none.
    static inline QString baseUrl;
    // Id of the selected organization; absent when none.
    static inline std::optional<qint64> selectedOrganizationId;
    // Version, "+", build number (1.4.2+57).
    static inline QString appVersion;

    // The quick-reaction emoji.
    static const QList<UnicodeEmojiDisplay>& popularEmojis() { return ::popularEmojis(); }

    // Reloads the three values from the preferences (start-up passes the shared store, before
    // the registry exists) and the build information.
    static QCoro::Task<> init(const PreferencesReader& preferences);
};
