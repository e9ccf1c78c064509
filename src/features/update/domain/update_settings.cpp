/*
 * Builds the update settings; a stored index address replaces the built-in one only if it passes
 * the transport check and carries no user info, otherwise the default silently stays.
 */
#include "features/update/domain/update_settings.h"

#include "core/config/preferences_reader.h"
#include "core/http/origin.h"

UpdateSettings UpdateSettings::fromPreferences(const PreferencesReader& preferences) {
    UpdateSettings settings;
    const std::optional<QString> stored = preferences.getString(QStringLiteral("updateIndexUrl"));
    if (!stored) return settings;
    const QUrl address(*stored, QUrl::StrictMode);
    if (isTrustedTransport(address) && address.userInfo().isEmpty()) settings.indexUrl = address;
    return settings;
}
