#pragma once

#include <QByteArrayView>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

#include "core/config/emoji_settings.h"

// One skin-tone form of an emoji.
struct EmojiSkinTone {
    // 1 (light) .. 5 (dark).
    int tone = 0;
    QString emoji;
    QString code;
};

// One emoji of the picker's table with its English and Russian names.
struct EmojiEntry {
    QString emoji;
    // Code points in lower-case hex of at least four digits joined by "-", without variation
    // selectors ("1f44d", "00a9").
    QString code;
    EmojiCategory category = EmojiCategory::smileys;
    QString label;
    QStringList tags;
    QString labelRu;
    QStringList tagsRu;
    // Tones 1..5 in order, or none for an emoji that has no skin tones.
    QList<EmojiSkinTone> skins;
};

// An emoji as shown or picked: an entry of the table and its tone (0: the plain emoji).
struct EmojiChoice {
    qsizetype entry = -1;
    int tone = 0;

    bool operator==(const EmojiChoice&) const = default;
};

// The emoji table the pickers show, read from the program's resources (built from a public emoji
// data set by scripts/emoji-data). Immutable once read, so one instance serves every picker and
// any thread.
class EmojiCatalog {
public:
    // The table shipped with the program, read on first use and shared from then on; the
    // reading blocks the caller (tens of milliseconds).
    static std::shared_ptr<const EmojiCatalog> shared();
    // The same, read on a worker thread when it has not been read yet.
    static QFuture<std::shared_ptr<const EmojiCatalog>> load();
    // A table in the shipped format; throws JsonFormatError naming what does not fit.
    static EmojiCatalog fromJson(QByteArrayView json);

    // The data set and version the table was made from ("emojibase-data 17.0.0").
    const QString& source() const { return m_source; }
    const QList<EmojiEntry>& entries() const { return m_entries; }

    // The tab's emoji in table order; none for the recent tab, which the picker keeps itself.
    QList<qsizetype> inCategory(EmojiCategory category) const;
    // The emoji one of whose English or Russian names or tags has a word beginning with the
    // query, ignoring case (and "ё" against "е"); in table order, none for a blank query.
    QList<qsizetype> search(const QString& query) const;

    // The emoji with this code: a skin-tone form or the plain one. Case and variation
    // selectors do not matter.
    std::optional<EmojiChoice> find(const QString& code) const;
    QString emojiOf(EmojiChoice choice) const;
    QString codeOf(EmojiChoice choice) const;
    // The code of an emoji's text, as the table writes codes.
    static QString codeOfText(const QString& emoji);
    // A code in the table's form: lower case, four digits at least, without variation selectors.
    static QString normalizedCode(const QString& code);

private:
    EmojiCatalog() = default;
    void add(EmojiEntry entry);
    static QString searchForm(const QString& text);

    QString m_source;
    QList<EmojiEntry> m_entries;
    // Per entry: its names and tags in search form, each behind a newline.
    QList<QString> m_searchText;
    QHash<QString, EmojiChoice> m_byCode;
};
