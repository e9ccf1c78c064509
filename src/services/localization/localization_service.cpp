#include "services/localization/localization_service.h"

#include <stdexcept>

#include "core/utils/async_guard.h"
#include "i18n/locale_settings.h"
#include "services/preferences/preferences_store.h"

namespace {
const QString localeKey = QStringLiteral("locale");
}  // namespace

LocalizationService::LocalizationService(LocaleSettings& settings) : m_settings(settings) {}

LocalizationService::LocalizationService() : LocalizationService(LocaleSettings::instance()) {}

QCoro::Task<> LocalizationService::init() {
    if (m_preferences) throw std::logic_error("LocalizationService is already initialised");
    m_preferences = PreferencesStore::shared();
    const std::optional<QString> stored = m_preferences->getString(localeKey);
    // Only setLocale writes the key; a value it never writes is treated as no choice at all.
    const std::optional<AppLocale> chosen = stored ? fromWire<AppLocale>(*stored) : std::nullopt;
    if (chosen) {
        fireAndForget(m_settings.setLocale(*chosen), "LocalizationService::init");
    } else {
        fireAndForget(m_settings.useDeviceLocale(), "LocalizationService::init");
    }
    // Date formats come with QLocale itself: nothing further to load.
    co_return;
}

QCoro::Task<> LocalizationService::setLocale(AppLocale locale) {
    if (!m_preferences) throw std::logic_error("LocalizationService::setLocale before init");
    m_preferences->setString(localeKey, toWire(locale));
    fireAndForget(m_settings.setLocale(locale), "LocalizationService::setLocale");
    co_return;
}
