/*
 * Converts between emoji characters and their hexadecimal codes, and holds the editor's draft of
 * text, emoji name and emoji code. The draft is filled by start and then changed by typing, by a
 * preset or by the picker. Which preset is selected is not stored but worked out from the draft
 * and the labels, so it follows any of these changes. Presets and labels are matched by index, so
 * both lists must keep the same order.
 */
#include "features/profile/status_editor.h"

#include <QStringList>
#include <QVariantMap>

#include "core/config/popular_emojis.h"

std::optional<QString> normalizeStatusValue(const std::optional<QString>& value) {
    if (!value) return std::nullopt;
    const QString trimmed = value->trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    return trimmed;
}

QString emojiCodeFromUnicode(const QString& emoji) {
    QStringList parts;
    for (const char32_t codePoint : emoji.toUcs4())
        parts.append(QString::number(static_cast<uint>(codePoint), 16));
    return parts.join(QLatin1Char('-'));
}

// One bad part rejects the whole code: "1f1eb-" splits into "1f1eb" and an empty part, which does
// not parse, so the result is empty. 0x10FFFF is the highest Unicode code point.
QString emojiFromCode(const QString& code) {
    if (code.isEmpty()) return {};
    QList<char32_t> codePoints;
    for (const QString& part : code.split(QLatin1Char('-'))) {
        bool ok = false;
        const uint value = part.toUInt(&ok, 16);
        if (!ok || value == 0 || value > 0x10FFFF) return {};
        codePoints.append(static_cast<char32_t>(value));
    }
    return QString::fromUcs4(codePoints.constData(), codePoints.size());
}

// The position in this list is the index that applyPreset takes and selectedPreset returns.
const QList<StatusPreset>& defaultStatusPresets() {
    static const QList<StatusPreset> presets{
        {QStringLiteral("busy"), QStringLiteral("working_on_it"), QStringLiteral("1f6e0")},
        {QStringLiteral("inMeeting"), QStringLiteral("calendar"), QStringLiteral("1f4c5")},
        {QStringLiteral("onTheRoad"), QStringLiteral("bus"), QStringLiteral("1f68c")},
        {QStringLiteral("sick"), QStringLiteral("hurt"), QStringLiteral("1f915")},
        {QStringLiteral("onVacation"), QStringLiteral("palm_tree"), QStringLiteral("1f334")},
        {QStringLiteral("remote"), QStringLiteral("house"), QStringLiteral("1f3e0")},
        {QStringLiteral("inOffice"), QStringLiteral("office"), QStringLiteral("1f3e2")},
    };
    return presets;
}

StatusEditor::StatusEditor(QObject* parent) : QObject(parent) {}

void StatusEditor::start(const QString& statusText, const QString& emojiName,
                         const QString& emojiCode) {
    // Kept untrimmed, so spaces typed while editing are not taken away; trimming happens on
    // comparing and on saving.
    m_text = statusText;
    m_emojiName = normalizeStatusValue(emojiName);
    m_emojiCode = normalizeStatusValue(emojiCode);
    Q_EMIT changed();
}

void StatusEditor::setText(const QString& text) {
    // Setting the same text again stays silent, which keeps a two-way binding from echoing.
    if (text == m_text) return;
    m_text = text;
    Q_EMIT changed();
}

QVariantList StatusEditor::presets() const {
    QVariantList out;
    for (const StatusPreset& preset : defaultStatusPresets()) {
        QVariantMap item;
        item.insert(QStringLiteral("key"), preset.key);
        item.insert(QStringLiteral("emojiName"), preset.emojiName);
        item.insert(QStringLiteral("emojiCode"), preset.emojiCode);
        item.insert(QStringLiteral("emoji"), emojiFromCode(preset.emojiCode));
        out.append(item);
    }
    return out;
}

void StatusEditor::setPresetLabels(const QStringList& labels) {
    if (labels == m_labels) return;
    m_labels = labels;
    Q_EMIT changed();
}

// Looks only as far as the shorter list, so before the labels are set the answer is -1. With
// "Sick" as the fourth label, the text " Sick " and the code "1f915" give 3. A draft without an
// emoji matches no preset.
int StatusEditor::selectedPreset() const {
    const QString text = m_text.trimmed();
    for (int i = 0; i < defaultStatusPresets().size() && i < m_labels.size(); ++i) {
        if (text == m_labels[i] && m_emojiCode == defaultStatusPresets()[i].emojiCode) return i;
    }
    return -1;
}

// Presets come first, then the popular emojis, with names stripped of colons and codes in
// lowercase. The items carry no code, because chooseEmoji derives it from the character.
QVariantList StatusEditor::pickerEmojis() const {
    QVariantList out;
    const auto add = [&out](const QString& name, const QString& code) {
        QVariantMap item;
        item.insert(QStringLiteral("emoji"), emojiFromCode(code));
        item.insert(QStringLiteral("emojiName"), name);
        out.append(item);
    };
    for (const StatusPreset& preset : defaultStatusPresets())
        add(preset.emojiName, preset.emojiCode);
    for (const UnicodeEmojiDisplay& emoji : popularEmojis())
        add(QString(emoji.emojiName).remove(QLatin1Char(':')), emoji.emojiCode.toLower());
    return out;
}

void StatusEditor::applyPreset(int index) {
    // Also refuses a preset whose label has not been set yet, which would leave no text to apply.
    if (index < 0 || index >= defaultStatusPresets().size() || index >= m_labels.size()) return;
    const StatusPreset& preset = defaultStatusPresets()[index];
    m_text = m_labels[index];
    m_emojiName = preset.emojiName;
    m_emojiCode = preset.emojiCode;
    // One signal after all three members are set, so listeners do not see a new text with the old
    // emoji.
    Q_EMIT changed();
}

// The code comes from the character, so picking the one for "1f3e0" gives that code again and can
// match its preset. An empty emoji gives an empty code, which is stored as none.
void StatusEditor::chooseEmoji(const QString& emoji, const QString& name) {
    m_emojiName = normalizeStatusValue(name);
    m_emojiCode = normalizeStatusValue(emojiCodeFromUnicode(emoji));
    Q_EMIT changed();
}
