#include "i18n/plural_rules.h"

namespace {
PluralCategory russian(qint64 n) {
    const qint64 lastDigit = qAbs(n % 10);
    const qint64 lastTwo = qAbs(n % 100);
    if (lastDigit == 1 && lastTwo != 11) return PluralCategory::one;
    if (lastDigit >= 2 && lastDigit <= 4 && (lastTwo < 12 || lastTwo > 14)) {
        return PluralCategory::few;
    }
    // Last digit 0 or 5-9, or ending in 11-14: for whole numbers nothing is left for "other".
    return PluralCategory::many;
}
}  // namespace

PluralCategory pluralCategory(AppLocale locale, qint64 n) {
    switch (locale) {
        case AppLocale::ru:
            return russian(n);
        case AppLocale::en:
            break;
    }
    return n == 1 ? PluralCategory::one : PluralCategory::other;
}
