/*
 * Reads the emoji table from a JSON resource once per process and answers lookups by category,
 * name and code. fromJson() checks the header, turns each positional row into an entry and passes
 * it to add(), which fills the entry list, the search texts and the code index together. An
 * entry's position in that list is its identity: searches return it, and an EmojiChoice pairs it
 * with a tone. Codes and names go through the same normalizing functions when stored and when
 * looked up, so both sides must change together.
 */
#include "features/emoji_keyboard/emoji_catalog.h"

#include <QFile>
#include <QLoggingCategory>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>

#include <array>
#include <mutex>

#include "core/enums/enum_table.h"
#include "core/utils/json_reader.h"

Q_LOGGING_CATEGORY(lcEmojiCatalog, "corvalund.emoji")

template <>
struct EnumTraits<EmojiCategory> {
    static constexpr std::string_view typeName = "EmojiCategory";
    static constexpr bool numericWire = false;
    static constexpr std::array entries{
        EnumEntry<EmojiCategory>{EmojiCategory::recent, "recent", "recent"},
        EnumEntry<EmojiCategory>{EmojiCategory::smileys, "smileys", "smileys"},
        EnumEntry<EmojiCategory>{EmojiCategory::animals, "animals", "animals"},
        EnumEntry<EmojiCategory>{EmojiCategory::food, "food", "food"},
        EnumEntry<EmojiCategory>{EmojiCategory::activities, "activities", "activities"},
        EnumEntry<EmojiCategory>{EmojiCategory::travel, "travel", "travel"},
        EnumEntry<EmojiCategory>{EmojiCategory::objects, "objects", "objects"},
        EnumEntry<EmojiCategory>{EmojiCategory::symbols, "symbols", "symbols"},
        EnumEntry<EmojiCategory>{EmojiCategory::flags, "flags", "flags"},
    };
};

namespace {
const QString kAsset = QStringLiteral(":/assets/emoji/emoji.json");
// The order is part of the format: readEntry() takes these fields by index 0 to 7, and a row must
// have exactly this many.
const QStringList kFields = {"emoji", "code",    "category", "label",
                             "tags",  "labelRu", "tagsRu",   "skins"};

// A row of the table: a fixed-length array, read by position.
class Row {
public:
    Row(const JsonValue& value, qsizetype length) : m_value(value) {
        if (value.element().get_array().get(m_array) != simdjson::SUCCESS)
            value.fail(QStringLiteral("array"));
        if (static_cast<qsizetype>(m_array.size()) != length)
            value.fail(QStringLiteral("%1 fields").arg(length), QString::number(m_array.size()));
    }

    JsonValue child(qsizetype index) const {
        // value_unsafe() skips the error check, so the index must lie below the length the
        // constructor verified.
        return JsonValue(m_array.at(size_t(index)).value_unsafe(), &m_value, {}, index);
    }
    template <typename T>
    T at(qsizetype index) const {
        return child(index).template as<T>();
    }

private:
    // Held by reference and handed to the children as their parent, so the value must outlive the
    // row.
    const JsonValue& m_value;
    simdjson::dom::array m_array;
};

// Calls fn with each item of an array, each knowing its place for error messages.
template <typename Fn>
void forEachItem(const JsonValue& value, Fn&& fn) {
    simdjson::dom::array array;
    if (value.element().get_array().get(array) != simdjson::SUCCESS)
        value.fail(QStringLiteral("array"));
    qsizetype index = 0;
    for (simdjson::dom::element item : array) fn(JsonValue(item, &value, {}, index++));
}

EmojiSkinTone readSkin(const JsonValue& value) {
    const Row row(value, 3);
    EmojiSkinTone skin{row.at<int>(0), row.at<QString>(1), row.at<QString>(2)};
    // 0 is not accepted because an EmojiChoice uses it for the plain emoji.
    if (skin.tone < 1 || skin.tone > 5)
        value.fail(QStringLiteral("tone 1..5"), QString::number(skin.tone));
    return skin;
}

EmojiEntry readEntry(const JsonValue& value) {
    const Row row(value, kFields.size());
    EmojiEntry entry;
    entry.emoji = row.at<QString>(0);
    entry.code = row.at<QString>(1);
    entry.category = row.at<EmojiCategory>(2);
    // The name parses as a category, but the recent tab is filled from the user's picks, so no
    // table row may claim it.
    if (entry.category == EmojiCategory::recent)
        value.fail(QStringLiteral("a category of its own"), QStringLiteral("recent"));
    entry.label = row.at<QString>(3);
    entry.tags = row.at<QStringList>(4);
    entry.labelRu = row.at<QString>(5);
    entry.tagsRu = row.at<QStringList>(6);
    const JsonValue skins = row.child(7);
    forEachItem(skins, [&](const JsonValue& skin) { entry.skins.append(readSkin(skin)); });
    return entry;
}
}  // namespace

namespace {
std::once_flag sharedOnce;
std::shared_ptr<const EmojiCatalog> sharedCatalog;
std::atomic<bool> sharedRead = false;
}  // namespace

std::shared_ptr<const EmojiCatalog> EmojiCatalog::shared() {
    // A failed read counts as done too: the empty catalog is kept and later calls do not try
    // again.
    std::call_once(sharedOnce, [] {
        QFile file(kAsset);
        if (!file.open(QIODevice::ReadOnly)) {
            // Only a build without its resources gets here: empty pickers, not a crash.
            qCWarning(lcEmojiCatalog) << "emoji table missing:" << kAsset;
            sharedCatalog = std::make_shared<const EmojiCatalog>(EmojiCatalog());
        } else {
            try {
                sharedCatalog = std::make_shared<const EmojiCatalog>(fromJson(file.readAll()));
            } catch (const JsonFormatError& error) {
                qCWarning(lcEmojiCatalog) << "emoji table unreadable:" << error.what();
                sharedCatalog = std::make_shared<const EmojiCatalog>(EmojiCatalog());
            }
        }
        // Set only after the pointer is written, since load() reads sharedCatalog without
        // call_once as soon as it sees true.
        sharedRead = true;
    });
    return sharedCatalog;
}

QFuture<std::shared_ptr<const EmojiCatalog>> EmojiCatalog::load() {
    if (sharedRead) return QtFuture::makeReadyFuture(sharedCatalog);
    // Several calls before the first read ends may each start a task; call_once lets one of them
    // read while the others wait for its result.
    return QtConcurrent::run(&EmojiCatalog::shared);
}

EmojiCatalog EmojiCatalog::fromJson(QByteArrayView json) {
    const JsonDocument document = JsonDocument::parse(json);
    const JsonReader reader(document.root());
    // Compared with order included: a table with two columns swapped is rejected here instead of
    // filling the wrong members.
    if (reader.required<QStringList>("fields") != kFields)
        reader.value().failAt("fields", kFields.join(u','), QStringLiteral("other fields"));
    EmojiCatalog catalog;
    catalog.m_source = reader.required<QString>("source");
    if (!reader.has("emoji"))
        reader.value().failAt("emoji", QStringLiteral("array"), QStringLiteral("missing"));
    reader.with("emoji", [&](const JsonValue& rows) {
        forEachItem(rows, [&](const JsonValue& row) { catalog.add(readEntry(row)); });
    });
    return catalog;
}

void EmojiCatalog::add(EmojiEntry entry) {
    // Taken before the append at the end, this is the position the entry will get; m_searchText
    // grows in step, so one index fits both lists.
    const qsizetype index = m_entries.size();
    // A code that occurs twice ends up pointing at the later entry, as insert() replaces the
    // earlier value.
    m_byCode.insert(normalizedCode(entry.code), EmojiChoice{index, 0});
    for (const EmojiSkinTone& skin : entry.skins)
        m_byCode.insert(normalizedCode(skin.code), EmojiChoice{index, skin.tone});
    QString text;
    // The leading newline separates the names, so no match runs across two of them, and gives even
    // the first name a character before it, which search() relies on. Label "Cat" and tag "pet"
    // contribute "\ncat" and "\npet".
    for (const QString& name : QStringList{entry.label, entry.labelRu} + entry.tags + entry.tagsRu)
        text += QLatin1Char('\n') + searchForm(name);
    m_searchText.append(text);
    m_entries.append(std::move(entry));
}

QList<qsizetype> EmojiCatalog::inCategory(EmojiCategory category) const {
    QList<qsizetype> found;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].category == category) found.append(i);
    }
    return found;
}

QList<qsizetype> EmojiCatalog::search(const QString& query) const {
    // simplified() trims and collapses whitespace, so a blank query becomes empty and the needle
    // never contains the newline separator.
    const QString needle = searchForm(query.simplified());
    QList<qsizetype> found;
    if (needle.isEmpty()) return found;
    for (qsizetype i = 0; i < m_searchText.size(); ++i) {
        const QString& text = m_searchText[i];
        // A hit counts at the start of a word: "cat" finds "cat face", not "education".
        for (qsizetype at = text.indexOf(needle); at >= 0; at = text.indexOf(needle, at + 1)) {
            // The text starts with a newline the needle cannot match, so at is at least 1. A
            // rejected hit does not end the scan: in "\nbobcat cat" the hit at 4 follows a letter,
            // the one at 8 follows a space and counts. The break keeps an entry from being listed
            // twice.
            if (!text.at(at - 1).isLetterOrNumber()) {
                found.append(i);
                break;
            }
        }
    }
    return found;
}

std::optional<EmojiChoice> EmojiCatalog::find(const QString& code) const {
    const auto it = m_byCode.constFind(normalizedCode(code));
    if (it == m_byCode.cend()) return std::nullopt;
    return *it;
}

QString EmojiCatalog::emojiOf(EmojiChoice choice) const {
    if (choice.entry < 0 || choice.entry >= m_entries.size()) return {};
    const EmojiEntry& entry = m_entries[choice.entry];
    // Tone n sits at skins[n - 1]. A tone the entry lacks falls back to the plain emoji, so tone 3
    // on an entry without skins yields its own text.
    return choice.tone > 0 && choice.tone <= entry.skins.size() ? entry.skins[choice.tone - 1].emoji
                                                                : entry.emoji;
}

QString EmojiCatalog::codeOf(EmojiChoice choice) const {
    if (choice.entry < 0 || choice.entry >= m_entries.size()) return {};
    const EmojiEntry& entry = m_entries[choice.entry];
    // Same fallback as in emojiOf(), which keeps the text and code of one choice in agreement.
    return choice.tone > 0 && choice.tone <= entry.skins.size() ? entry.skins[choice.tone - 1].code
                                                                : entry.code;
}

QString EmojiCatalog::codeOfText(const QString& emoji) {
    QStringList parts;
    // toUcs4() joins surrogate pairs, so an emoji beyond U+FFFF gives one part. U+00A9 followed by
    // U+FE0F becomes "00a9": the selector is dropped and "a9" padded.
    for (const char32_t point : emoji.toUcs4()) {
        if (point == 0xFE0E || point == 0xFE0F) continue;
        parts.append(QString::number(point, 16).rightJustified(4, u'0'));
    }
    return parts.join(u'-');
}

QString EmojiCatalog::normalizedCode(const QString& code) {
    QStringList parts;
    for (const QStringView part : QStringView(code).split(u'-', Qt::SkipEmptyParts)) {
        // Padding only lengthens: "A9" becomes "00a9", while "1F44D-FE0F" becomes "1f44d" once the
        // selector is dropped. A code already in this form comes out unchanged.
        const QString lower = part.trimmed().toString().toLower().rightJustified(4, u'0');
        if (lower != u"fe0e" && lower != u"fe0f") parts.append(lower);
    }
    return parts.join(u'-');
}

QString EmojiCatalog::searchForm(const QString& text) {
    QString folded = text.toCaseFolded();
    // Runs after case folding, which has already turned the capital letter into U+0451, so one
    // replacement covers both cases.
    folded.replace(QChar(0x0451), QChar(0x0435));  // ё reads as е
    return folded;
}
