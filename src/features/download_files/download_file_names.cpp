/*
 * Turns the path of a link into a name that can be written to disk or drawn. fileNameOfLink()
 * picks and decodes the last path segment; savedFileName() splits that into base and extension,
 * cleans each part, and joins them again within the byte limit. displayFileName() removes less,
 * since its result is only shown. Cleaning and shortening walk whole code points, so a surrogate
 * pair is not cut in two.
 */
#include "features/download_files/download_file_names.h"

#include <QStringList>
#include <QStringView>
#include <QUrl>

#include <algorithm>
#include <cstring>

namespace download_file_names {
namespace {
bool isBidiControl(char32_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

bool isInvisibleHazard(char32_t c) {
    return QChar::category(c) == QChar::Other_Control || c == 0x2028 || c == 0x2029 ||
           isBidiControl(c);
}

bool isForbiddenInName(char32_t c) {
    switch (c) {
        case '\\':
        case '/':
        case ':':
        case '*':
        case '?':
        case '"':
        case '<':
        case '>':
        case '|':
            return true;
        default:
            return isInvisibleHazard(c);
    }
}

template <typename Drop>
QString without(const QString& text, Drop drop) {
    QString out;
    out.reserve(text.size());
    for (const char32_t c : QStringView(text).toUcs4()) {
        if (!drop(c)) out.append(QString::fromUcs4(&c, 1));
    }
    return out;
}

int utf8Bytes(char32_t c) {
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

qsizetype utf8Size(const QString& text) {
    return text.toUtf8().size();
}

// The longest start of the text that takes at most `maxBytes` of UTF-8, whole characters only.
QString fitted(const QString& text, qsizetype maxBytes) {
    QString out;
    qsizetype used = 0;
    for (const char32_t c : QStringView(text).toUcs4()) {
        // The character that would pass the limit is counted but not appended: "aé" with 2 bytes
        // gives "a", because "é" needs 2 more.
        used += utf8Bytes(c);
        if (used > maxBytes) break;
        out.append(QString::fromUcs4(&c, 1));
    }
    return out;
}

// Also true for empty text, since all_of holds on an empty range; sanitizeFileName() relies on
// this to replace an empty name.
bool onlyDots(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c == QLatin1Char('.'); });
}
}  // namespace

std::optional<QString> fileNameOfLink(const QString& href) {
    // The path stays encoded until it is split, so an escaped slash is no separator: "/a%2Fb" has
    // the one segment "a%2Fb", returned as "a/b".
    const QString path =
        QUrl::fromEncoded(href.toUtf8(), QUrl::TolerantMode).path(QUrl::FullyEncoded);
    QStringList segments = path.split(QLatin1Char('/'));
    // A leading "/" yields an empty first segment. Without it, "/" leaves one empty segment and
    // gives no name, while "/a/" still ends in "".
    if (path.startsWith(QLatin1Char('/'))) segments.removeFirst();
    if (segments.isEmpty() || (segments.size() == 1 && segments.first().isEmpty()))
        return std::nullopt;
    return QUrl::fromPercentEncoding(segments.last().toUtf8());
}

QString extractExtension(const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || dot == name.size() - 1) return {};
    return name.mid(dot + 1).toLower();
}

QString extractFileNameWithoutExtension(const QString& name) {
    if (name.isEmpty()) return QString::fromLatin1(kFallbackName);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) : name;
}

QString sanitizeFileName(const QString& name) {
    // Trimmed after the removal, so that spaces uncovered by a dropped character go too: "? a"
    // becomes "a".
    const QString kept = without(name, isForbiddenInName).trimmed();
    // "." and ".." name this folder and the one above; any run of dots alone is no name.
    if (onlyDots(kept)) return QString::fromLatin1(kFallbackName);
    return kept;
}

QString displayFileName(const QString& name) {
    return without(name, isInvisibleHazard);
}

QString savedFileName(const QString& fileName, int copy) {
    QString extension = without(extractExtension(fileName), isForbiddenInName).trimmed();
    QString base = sanitizeFileName(extractFileNameWithoutExtension(fileName));
    const QString number = copy > 0 ? QStringLiteral(" (%1)").arg(copy) : QString();
    const qsizetype budget = kMaxNameBytes - qsizetype(std::strlen(kPartSuffix));
    // An extension takes at most half the room, the base and its number the rest.
    if (utf8Size(extension) + 1 > budget / 2) extension = fitted(extension, budget / 2 - 1);
    const QString dotExtension = extension.isEmpty() ? QString() : QLatin1Char('.') + extension;
    // Of 255 bytes, 5 are kept for ".part", leaving 250. With ".pdf" and " (1)" the base may take
    // 242.
    const qsizetype room = budget - utf8Size(number) - utf8Size(dotExtension);
    if (utf8Size(base) > room) {
        base = fitted(base, room).trimmed();
        // Cutting can leave only dots or spaces of a longer base. The fallback's 15 bytes still
        // fit, as the extension takes at most 125 with its dot.
        if (base.isEmpty() || onlyDots(base)) base = QString::fromLatin1(kFallbackName);
    }
    return base + number + dotExtension;
}

}  // namespace download_file_names
