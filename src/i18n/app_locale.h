#pragma once

#include <QLocale>
#include <QString>

#include <QCoroTask>

#include <array>
#include <memory>

#include "core/enums/enum_table.h"

class Translations;

// The UI languages; English is the base language. The wire value is the language code that the
// preference "locale" stores.
enum class AppLocale { en, ru };

template <>
struct EnumTraits<AppLocale> {
    static constexpr std::string_view typeName = "AppLocale";
    static constexpr bool numericWire = false;
    static constexpr std::array entries{
        EnumEntry<AppLocale>{AppLocale::en, "en", "en"},
        EnumEntry<AppLocale>{AppLocale::ru, "ru", "ru"},
    };
};

// Russian when the desktop locale's language is Russian, else English; script and country do
// not matter.
AppLocale appLocaleForDevice(const QLocale& deviceLocale);

// The locale's table. Every table is compiled in, so both forms finish at once; the task form
// is what callers that may wait for a table use.
std::unique_ptr<Translations> buildTranslationsSync(AppLocale locale);
QCoro::Task<std::unique_ptr<Translations>> buildTranslations(AppLocale locale);
