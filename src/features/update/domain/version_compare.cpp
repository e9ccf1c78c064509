/*
 * Orders dotted version strings by number, part by part, so "1.10" ranks above "1.9". Both strings
 * are parsed completely before the comparison, so a malformed part throws even where an earlier
 * part would decide.
 */
#include "features/update/domain/version_compare.h"

#include <QList>
#include <QStringList>

namespace {
QList<qulonglong> partsOf(const QString& version) {
    QList<qulonglong> parts;
    for (const QString& text : version.split(QLatin1Char('.'))) {
        // toULongLong accepts surrounding blanks and a sign; a part here is digits only.
        bool digitsOnly = !text.isEmpty();
        for (const QChar c : text) digitsOnly = digitsOnly && c >= u'0' && c <= u'9';
        bool ok = false;
        const qulonglong value = digitsOnly ? text.toULongLong(&ok) : 0;
        // Still false for an empty part, as in "1..2", for a non-digit, and for a number too large
        // for qulonglong.
        if (!ok) {
            throw VersionFormatError(
                QStringLiteral("Invalid version \"%1\": \"%2\" is not a number")
                    .arg(version, text)
                    .toStdString());
        }
        parts.append(value);
    }
    return parts;
}
}  // namespace

int compareVersions(const QString& a, const QString& b) {
    const QList<qulonglong> left = partsOf(a);
    const QList<qulonglong> right = partsOf(b);
    for (qsizetype i = 0; i < std::max(left.size(), right.size()); ++i) {
        // Missing parts count as zero, which makes "1.2" equal to "1.2.0".
        const qulonglong l = i < left.size() ? left[i] : 0;
        const qulonglong r = i < right.size() ? right[i] : 0;
        if (l != r) return l > r ? 1 : -1;
    }
    return 0;
}
