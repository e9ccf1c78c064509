/*
 * Turns moments, days and byte counts into display text. The two age functions share one minute
 * constant, so they agree on when a moment stops being new. The localized file size rewrites the
 * plain one, splitting it at its last space, so the plain format must keep number, space, unit.
 */
#include "core/utils/text_helpers.h"

#include <QLocale>
#include <QRegularExpression>

#include <array>
#include <stdexcept>

#include "i18n/translations.h"

namespace {
constexpr qint64 msPerMinute = 60 * 1000;
constexpr qint64 msPerHour = 60 * msPerMinute;
constexpr qint64 msPerDay = 24 * msPerHour;
}  // namespace

bool isJustNow(const QDateTime& moment, const QDateTime& now) {
    return moment.msecsTo(now) < msPerMinute;
}

QString timeAgoText(const Translations& texts, const QDateTime& moment, const QDateTime& now) {
    // C++ division truncates toward zero, so a future moment gives zero or fewer minutes.
    const qint64 elapsed = moment.msecsTo(now);
    const qint64 minutes = elapsed / msPerMinute;
    if (minutes < 1) return texts.timeAgo().justNow();
    const qint64 hours = elapsed / msPerHour;
    if (hours < 1) return texts.timeAgo().minutes(minutes);
    const qint64 days = elapsed / msPerDay;
    // Tested before hours is used, since hours counts the whole age: at 49 hours, days is 2 and
    // hours is 49.
    if (days > 0) return texts.timeAgo().days(days);
    return texts.timeAgo().hours(hours);
}

QString longDateText(const Translations& texts, const QDate& day) {
    // The table picks the locale, not the system, so month names match the surrounding text; any
    // language but ru gets the English form.
    if (texts.appLocale() == AppLocale::ru)
        return QLocale(QLocale::Russian, QLocale::Russia)
            .toString(day, QStringLiteral("d MMMM yyyy"));
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toString(day, QStringLiteral("MMMM d, yyyy"));
}

QString formatFileSize(qint64 byteCount) {
    if (byteCount < 0) throw std::invalid_argument("byteCount: must be >= 0");
    if (byteCount < 1000) return QString::number(byteCount) + QStringLiteral(" B");

    static const std::array<QString, 6> units{QStringLiteral("B"),  QStringLiteral("KB"),
                                              QStringLiteral("MB"), QStringLiteral("GB"),
                                              QStringLiteral("TB"), QStringLiteral("PB")};
    double value = static_cast<double>(byteCount);
    std::size_t unit = 0;
    // 1500000 is divided twice, giving 1.5 and unit 2 (MB). The bound on unit ends the loop at PB,
    // so it never indexes past the array.
    while (value >= 1000 && unit < units.size() - 1) {
        value /= 1000;
        ++unit;
    }
    QString text = QString::number(value, 'f', 1);
    if (text.contains(QLatin1Char('.'))) {
        // Drops a zero decimal with its point: "2.0" becomes "2" and "10.0" becomes "10", while
        // "1.5" has no match.
        static const QRegularExpression trailingZero(QStringLiteral("\\.?0+$"));
        const QRegularExpressionMatch match = trailingZero.match(text);
        if (match.hasMatch()) text.remove(match.capturedStart(), match.capturedLength());
    }
    return text + QChar(0x202F) + units[unit];
}

QString formatFileSize(const Translations& texts, qint64 byteCount) {
    QString text = formatFileSize(byteCount);
    // Counts under 1000 carry an ordinary space, larger ones U+202F; the absent one gives -1, so
    // the maximum is the one present.
    const qsizetype space = std::max(text.lastIndexOf(QChar(0x202F)), text.lastIndexOf(' '));
    const QString unit = text.mid(space + 1);
    const auto& words = texts.updatePage();
    const std::array<std::pair<QLatin1String, QString>, 5> localUnits{{
        {QLatin1String("B"), words.bytes()},
        {QLatin1String("KB"), words.kilobytes()},
        {QLatin1String("MB"), words.megabytes()},
        {QLatin1String("GB"), words.gigabytes()},
        {QLatin1String("TB"), words.terabytes()},
    }};
    for (const auto& [english, local] : localUnits) {
        if (unit != english) continue;
        text = text.left(space + 1) + local;
        break;
    }
    if (texts.appLocale() == AppLocale::ru) text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}
