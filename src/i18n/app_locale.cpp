/*
 * Picks the UI language for a desktop locale and builds the text table of a language; the
 * coroutine form only wraps the synchronous one.
 */
#include "i18n/app_locale.h"

#include "i18n/translations.h"
#include "i18n/translations_ru.h"

AppLocale appLocaleForDevice(const QLocale& deviceLocale) {
    return QLocale::languageToCode(deviceLocale.language()) == QLatin1String("ru") ? AppLocale::ru
                                                                                   : AppLocale::en;
}

std::unique_ptr<Translations> buildTranslationsSync(AppLocale locale) {
    switch (locale) {
        case AppLocale::ru:
            return std::make_unique<TranslationsRu>();
        case AppLocale::en:
            break;
    }
    // English is the base class itself; a value outside the enum ends here too, so the result is
    // never null.
    return std::make_unique<Translations>();
}

QCoro::Task<std::unique_ptr<Translations>> buildTranslations(AppLocale locale) {
    co_return buildTranslationsSync(locale);
}
