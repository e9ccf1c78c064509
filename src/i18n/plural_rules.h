#pragma once

#include <QtGlobal>

#include "i18n/app_locale.h"

// Cardinal plural categories of the UI languages. A counted text that lacks the chosen form
// uses its "other" form; a "zero" form, where a text has one, is taken for 0 before the rules.
enum class PluralCategory { zero, one, few, many, other };

// English: 1 is "one", everything else (0 too) "other". Russian: by the last one and two digits
// of |n|, so 0 is "many" ("0 минут").
PluralCategory pluralCategory(AppLocale locale, qint64 n);
