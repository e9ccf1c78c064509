#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// The server's table of the emoji it accepts in reactions: each emoji's code (its code points in
// lower-case hexadecimal, at least four digits, joined by "-") and its names, the canonical one
// first. Emoji text is matched with its variation selectors (U+FE0E, U+FE0F) ignored, and then
// as it is, since a few of the server's codes keep a selector.
class EmojiNameTable {
public:
    EmojiNameTable() = default;
    // The entries as the server lists them; on a clash the earlier entry wins. Entries without
    // a name or with a code that is not hexadecimal are left out.
    explicit EmojiNameTable(const QList<QPair<QString, QStringList>>& codeToNames);

    // The canonical name of the emoji, none when the server does not know it.
    std::optional<QString> nameOf(const QString& emojiText) const;
    bool knows(const QString& emojiText) const { return nameOf(emojiText).has_value(); }
    // The codes of every known emoji, written as codeOf writes them.
    const QSet<QString>& codes() const { return m_codes; }
    qsizetype size() const { return m_entries; }

    // The emoji's code without its variation selectors ("❤️" gives "2764"); "" for "".
    static QString codeOf(const QString& emojiText);

private:
    // Both the server's spelling and the one without selectors lead to the name.
    QHash<QString, QString> m_names;
    QSet<QString> m_codes;
    qsizetype m_entries = 0;
};
