/*
 * Builds a lookup from emoji code to canonical name and answers it for emoji text. The server's
 * codes are parsed to code points and written out again by codeFrom, which nameOf and codeOf also
 * use, so stored keys and queries share one spelling. The constructor stores the exact spellings
 * first and the selector-free ones in a second pass.
 */
#include "domain/messages/entities/emoji_name_table.h"

namespace {
bool isVariationSelector(uint codePoint) {
    return codePoint == 0xFE0E || codePoint == 0xFE0F;
}

QString codeFrom(const QList<uint>& codePoints, bool dropSelectors) {
    QStringList parts;
    parts.reserve(codePoints.size());
    for (const uint codePoint : codePoints) {
        if (dropSelectors && isVariationSelector(codePoint)) continue;
        // Pads to four digits: 0x23 becomes "0023", while 0x1F600 keeps its five as "1f600".
        parts.append(QString::number(codePoint, 16).rightJustified(4, QLatin1Char('0')));
    }
    return parts.join(QLatin1Char('-'));
}

// The code points of a code as the server spells it; none when a part is not hexadecimal.
std::optional<QList<uint>> codePointsOf(const QString& code) {
    QList<uint> out;
    for (const QStringView part : QStringView(code).split(QLatin1Char('-'))) {
        bool ok = false;
        const uint value = part.toUInt(&ok, 16);
        // 0x10FFFF is the last Unicode code point; one bad part rejects the whole code.
        if (!ok || part.isEmpty() || value > 0x10FFFF) return std::nullopt;
        out.append(value);
    }
    if (out.isEmpty()) return std::nullopt;
    return out;
}
}  // namespace

EmojiNameTable::EmojiNameTable(const QList<QPair<QString, QStringList>>& codeToNames) {
    QList<QPair<QString, QString>> plain;
    for (const auto& [code, names] : codeToNames) {
        const auto codePoints = codePointsOf(code);
        if (!codePoints || names.isEmpty() || names.first().isEmpty()) continue;
        const QString exact = codeFrom(*codePoints, false);
        // Compared after normalising, so "00A9" and "a9" are the same entry and the first one
        // keeps its name.
        if (m_names.contains(exact)) continue;
        m_names.insert(exact, names.first());
        plain.append({codeFrom(*codePoints, true), names.first()});
        ++m_entries;
    }
    // A spelling without selectors never displaces an entry the server spelled that way.
    for (const auto& [code, name] : std::as_const(plain)) {
        // A code made only of selectors has nothing left once they are dropped.
        if (code.isEmpty()) continue;
        if (!m_names.contains(code)) m_names.insert(code, name);
        // Recorded even if the name was already stored, so codes() holds the selector-free form in
        // either case.
        m_codes.insert(code);
    }
}

std::optional<QString> EmojiNameTable::nameOf(const QString& emojiText) const {
    const QList<uint> codePoints = emojiText.toUcs4();
    if (codePoints.isEmpty()) return std::nullopt;
    // The selector-free form goes first: text with code points 2764 fe0f is looked up as "2764",
    // then as "2764-fe0f".
    for (const bool dropSelectors : {true, false}) {
        const auto found = m_names.constFind(codeFrom(codePoints, dropSelectors));
        if (found != m_names.constEnd()) return *found;
    }
    return std::nullopt;
}

QString EmojiNameTable::codeOf(const QString& emojiText) {
    return codeFrom(emojiText.toUcs4(), true);
}
