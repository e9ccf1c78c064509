#pragma once

#include <QDateTime>
#include <QString>

class Translations;

// Whether the moment lies less than one whole minute before now (a future moment counts too).
bool isJustNow(const QDateTime& moment, const QDateTime& now = QDateTime::currentDateTime());

// The age of a moment in the table's language: "just now" under a minute (or in the future),
// then whole minutes, whole hours, whole days, each counted by truncation.
QString timeAgoText(const Translations& texts, const QDateTime& moment,
                    const QDateTime& now = QDateTime::currentDateTime());

// A calendar day as people write it in the table's language: "March 4, 2025", "4 марта 2025".
QString longDateText(const Translations& texts, const QDate& day);

// A byte count in powers of 1000: "999 B", then one decimal without a trailing ".0", a narrow
// no-break space and KB ... PB ("1.5 KB"). Throws std::invalid_argument for a negative count.
QString formatFileSize(qint64 byteCount);

// formatFileSize in the units and the decimal sign of the table's language: "1.5 KB" in English,
// "1,5 КБ" in Russian. Throws std::invalid_argument for a negative count.
QString formatFileSize(const Translations& texts, qint64 byteCount);
