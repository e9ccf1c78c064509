#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QSet>
#include <QString>

#include <QtQml/qqmlregistration.h>

#include <memory>

#include "core/config/emoji_settings.h"
#include "features/emoji_keyboard/emoji_catalog.h"

class PreferencesStore;

namespace EmojiCategoriesForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(EmojiPicker)
QML_NAMED_ELEMENT(EmojiCategories)
}  // namespace EmojiCategoriesForeign

// The emoji an emoji picker shows: the chosen tab's, or while a search is typed the matches
// from every tab; each in the chosen skin tone where it has one. The recent tab lists the
// emoji picked last, newest first, kept in the preferences between runs. Changes of tab,
// search, tone or filter reach the view as rows removed, inserted and changed.
class EmojiPickerModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the view that shows a picker")
    Q_PROPERTY(
        EmojiPicker::EmojiCategory category READ category WRITE setCategory NOTIFY categoryChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    // 0: none (the plain yellow emoji); 1 (light) .. 5 (dark).
    Q_PROPERTY(int skinTone READ skinTone WRITE setSkinTone NOTIFY skinToneChanged)
    Q_PROPERTY(int recentsLimit READ recentsLimit WRITE setRecentsLimit NOTIFY recentsLimitChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    // False until the emoji table is read.
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)

public:
    enum Role {
        EmojiRole = Qt::UserRole + 1,
        // The code the server names the emoji by: lower-case hex code points joined by "-",
        // without variation selectors ("1f44d-1f3fb").
        HexcodeRole,
        // The English name.
        LabelRole,
    };

    // The preference holding the recent emoji's codes, newest first, comma-separated.
    static constexpr auto kRecentsKey = "recentEmojis";
    static constexpr int kDefaultRecentsLimit = 28;

    // Over the shipped table, read on a worker thread the first time: no rows until then.
    explicit EmojiPickerModel(std::shared_ptr<PreferencesStore> preferences,
                              QObject* parent = nullptr);
    EmojiPickerModel(std::shared_ptr<const EmojiCatalog> catalog,
                     std::shared_ptr<PreferencesStore> preferences, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    EmojiCategory category() const { return m_category; }
    // Choosing the recent tab reads the recent emoji again: another picker may have added some.
    void setCategory(EmojiCategory category);
    const QString& query() const { return m_query; }
    void setQuery(const QString& query);
    int skinTone() const { return m_skinTone; }
    void setSkinTone(int tone);
    int recentsLimit() const { return m_recentsLimit; }
    void setRecentsLimit(int limit);
    int count() const { return int(m_rows.size()); }
    bool ready() const { return m_catalog != nullptr; }

    // Puts a picked emoji (its text) first among the recent ones and stores them; an emoji not
    // in the table (or before it is read) is ignored.
    Q_INVOKABLE void addRecent(const QString& emoji);
    // Shows only emoji with these codes (case and variation selectors do not matter); an empty
    // set shows all. A skin-tone form needs its plain emoji's code, and shows as the plain
    // emoji when its own code is missing.
    void setAllowedCodes(const QSet<QString>& codes);

Q_SIGNALS:
    void categoryChanged();
    void queryChanged();
    void skinToneChanged();
    void recentsLimitChanged();
    void countChanged();
    void readyChanged();

private:
    void setCatalog(std::shared_ptr<const EmojiCatalog> catalog);
    void loadRecents();
    void storeRecents();
    std::optional<EmojiChoice> allowed(EmojiChoice choice) const;
    QList<EmojiChoice> wantedRows() const;
    void refresh();
    void replaceRows(const QList<EmojiChoice>& rows);
    void mergeRows(const QList<EmojiChoice>& rows);

    std::shared_ptr<const EmojiCatalog> m_catalog;
    std::shared_ptr<PreferencesStore> m_preferences;
    EmojiCategory m_category = EmojiCategory::recent;
    QString m_query;
    int m_skinTone = 0;
    int m_recentsLimit = kDefaultRecentsLimit;
    QSet<QString> m_allowed;
    QList<EmojiChoice> m_recents;
    QList<EmojiChoice> m_rows;
};
