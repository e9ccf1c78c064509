#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <QtQml/qqmlregistration.h>
#include <optional>

// The trimmed text, or none when absent or empty after trimming.
std::optional<QString> normalizeStatusValue(const std::optional<QString>& value);
// The emoji's Unicode code points (not UTF-16 units) in lowercase hexadecimal without leading
// zeros, joined by "-": "🇫🇷" gives "1f1eb-1f1f7".
QString emojiCodeFromUnicode(const QString& emoji);
// The emoji drawn by a code of that form; "" when the code is not one.
QString emojiFromCode(const QString& code);

// A ready-made status: its label (by key of the status texts, which is also the status text it
// sets), emoji name and emoji code.
struct StatusPreset {
    QString key;
    QString emojiName;
    QString emojiCode;
};
const QList<StatusPreset>& defaultStatusPresets();

// The state of the status editor dialog: the text, the chosen emoji and which preset the two
// match. Given the current status at start; nothing is sent from here.
class StatusEditor : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY changed)
    Q_PROPERTY(QString emojiName READ emojiName NOTIFY changed)
    Q_PROPERTY(QString emojiCode READ emojiCode NOTIFY changed)
    // "" without an emoji: the view shows the smile icon then.
    Q_PROPERTY(QString emoji READ emoji NOTIFY changed)
    // One map per preset: key, emojiName, emojiCode, emoji.
    Q_PROPERTY(QVariantList presets READ presets CONSTANT)
    // The presets' labels in the current language, in preset order (the view sets them).
    Q_PROPERTY(QStringList presetLabels READ presetLabels WRITE setPresetLabels NOTIFY changed)
    // The preset the text and emoji match, or -1.
    Q_PROPERTY(int selectedPreset READ selectedPreset NOTIFY changed)
    // What the emoji picker offers: maps of emoji, emojiName.
    Q_PROPERTY(QVariantList pickerEmojis READ pickerEmojis CONSTANT)

public:
    explicit StatusEditor(QObject* parent = nullptr);

    // Starts from the current status (each part optional, normalised).
    Q_INVOKABLE void start(const QString& statusText, const QString& emojiName,
                           const QString& emojiCode);

    QString text() const { return m_text; }
    void setText(const QString& text);
    QString emojiName() const { return m_emojiName.value_or(QString()); }
    QString emojiCode() const { return m_emojiCode.value_or(QString()); }
    QString emoji() const { return emojiFromCode(emojiCode()); }
    QVariantList presets() const;
    QStringList presetLabels() const { return m_labels; }
    void setPresetLabels(const QStringList& labels);
    // A preset is selected when the trimmed text equals its label and the chosen code its code
    // (the name does not count).
    int selectedPreset() const;
    QVariantList pickerEmojis() const;

    // The preset's label as the text and its emoji as the choice.
    Q_INVOKABLE void applyPreset(int index);
    // An emoji picked by its character; `name` is its short name or "" when unknown.
    Q_INVOKABLE void chooseEmoji(const QString& emoji, const QString& name);

    // What saving sends: the trimmed text and the emoji parts, "" for none.
    Q_INVOKABLE QString resultText() const { return m_text.trimmed(); }

Q_SIGNALS:
    void changed();

private:
    QStringList m_labels;
    QString m_text;
    std::optional<QString> m_emojiName;
    std::optional<QString> m_emojiCode;
};
