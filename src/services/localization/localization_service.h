#pragma once

#include <QCoroTask>

#include <memory>

#include "i18n/app_locale.h"

class LocaleSettings;
class PreferencesStore;

// Persists the user's choice of language under the preference "locale" and applies it; while
// nothing is stored the desktop's language is followed.
class LocalizationService {
public:
    explicit LocalizationService(LocaleSettings& settings);
    // Works on the process-wide LocaleSettings.
    LocalizationService();

    // Start-up: keeps the shared preferences store and applies the stored choice. A second call
    // fails with std::logic_error.
    QCoro::Task<> init();
    // Stores the choice, then makes it current. A failed write (PreferencesWriteError) ends it
    // before the language changes. Fails with std::logic_error before init.
    QCoro::Task<> setLocale(AppLocale locale);

private:
    LocaleSettings& m_settings;
    std::shared_ptr<PreferencesStore> m_preferences;
};
