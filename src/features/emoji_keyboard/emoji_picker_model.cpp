#include "features/emoji_keyboard/emoji_picker_model.h"

#include <QFutureWatcher>
#include <QLoggingCategory>

#include "services/preferences/preferences_store.h"

Q_LOGGING_CATEGORY(lcEmojiPicker, "corvalund.emoji.picker")

namespace {
// Both lists follow the table's order, each emoji at most once: rows can be merged.
bool inTableOrder(const QList<EmojiChoice>& rows) {
    for (qsizetype i = 1; i < rows.size(); ++i) {
        if (rows[i - 1].entry >= rows[i].entry) return false;
    }
    return true;
}
}  // namespace

EmojiPickerModel::EmojiPickerModel(std::shared_ptr<PreferencesStore> preferences, QObject* parent)
    : QAbstractListModel(parent), m_preferences(std::move(preferences)) {
    QFuture<std::shared_ptr<const EmojiCatalog>> loading = EmojiCatalog::load();
    if (loading.isFinished()) {
        setCatalog(loading.result());
        return;
    }
    auto* watcher = new QFutureWatcher<std::shared_ptr<const EmojiCatalog>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        setCatalog(watcher->result());
        watcher->deleteLater();
    });
    watcher->setFuture(loading);
}

EmojiPickerModel::EmojiPickerModel(std::shared_ptr<const EmojiCatalog> catalog,
                                   std::shared_ptr<PreferencesStore> preferences, QObject* parent)
    : QAbstractListModel(parent), m_preferences(std::move(preferences)) {
    setCatalog(std::move(catalog));
}

void EmojiPickerModel::setCatalog(std::shared_ptr<const EmojiCatalog> catalog) {
    m_catalog = std::move(catalog);
    loadRecents();
    refresh();
    Q_EMIT readyChanged();
}

int EmojiPickerModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant EmojiPickerModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const EmojiChoice choice = m_rows[index.row()];
    switch (role) {
        case Qt::DisplayRole:
        case EmojiRole:
            return m_catalog->emojiOf(choice);
        case HexcodeRole:
            return m_catalog->codeOf(choice);
        case LabelRole:
            return m_catalog->entries()[choice.entry].label;
        default:
            return {};
    }
}

QHash<int, QByteArray> EmojiPickerModel::roleNames() const {
    return {{EmojiRole, "emoji"}, {HexcodeRole, "hexcode"}, {LabelRole, "label"}};
}

void EmojiPickerModel::setCategory(EmojiCategory category) {
    const bool changed = category != m_category;
    m_category = category;
    if (category == EmojiCategory::recent) loadRecents();
    if (changed) Q_EMIT categoryChanged();
    refresh();
}

void EmojiPickerModel::setQuery(const QString& query) {
    if (query == m_query) return;
    m_query = query;
    Q_EMIT queryChanged();
    refresh();
}

void EmojiPickerModel::setSkinTone(int tone) {
    tone = qBound(0, tone, 5);
    if (tone == m_skinTone) return;
    m_skinTone = tone;
    Q_EMIT skinToneChanged();
    refresh();
}

void EmojiPickerModel::setRecentsLimit(int limit) {
    limit = qMax(0, limit);
    if (limit == m_recentsLimit) return;
    m_recentsLimit = limit;
    Q_EMIT recentsLimitChanged();
    loadRecents();
    refresh();
}

void EmojiPickerModel::addRecent(const QString& emoji) {
    if (!m_catalog) return;
    const std::optional<EmojiChoice> choice = m_catalog->find(EmojiCatalog::codeOfText(emoji));
    if (!choice) return;
    // Another picker may have added some since this one read them.
    loadRecents();
    m_recents.removeAll(*choice);
    m_recents.prepend(*choice);
    if (m_recents.size() > m_recentsLimit) m_recents.resize(m_recentsLimit);
    storeRecents();
    refresh();
}

void EmojiPickerModel::setAllowedCodes(const QSet<QString>& codes) {
    QSet<QString> normalized;
    normalized.reserve(codes.size());
    for (const QString& code : codes) normalized.insert(EmojiCatalog::normalizedCode(code));
    if (normalized == m_allowed) return;
    m_allowed = std::move(normalized);
    refresh();
}

void EmojiPickerModel::loadRecents() {
    m_recents.clear();
    if (!m_preferences || !m_catalog) return;
    const QString stored = m_preferences->getString(QString::fromLatin1(kRecentsKey)).value_or("");
    for (const QStringView code : QStringView(stored).split(u',', Qt::SkipEmptyParts)) {
        if (m_recents.size() >= m_recentsLimit) break;
        // Codes of a table of an older or newer version may be unknown here: skipped.
        const std::optional<EmojiChoice> choice = m_catalog->find(code.toString());
        if (choice && !m_recents.contains(*choice)) m_recents.append(*choice);
    }
}

void EmojiPickerModel::storeRecents() {
    if (!m_preferences) return;
    QStringList codes;
    for (const EmojiChoice& choice : m_recents) codes.append(m_catalog->codeOf(choice));
    try {
        m_preferences->setString(QString::fromLatin1(kRecentsKey), codes.join(u','));
    } catch (const PreferencesWriteError& error) {
        // The picker keeps them for this run.
        qCWarning(lcEmojiPicker) << "recent emoji not stored:" << error.what();
    }
}

// The server names emoji by their plain code: a tone is offered where it knows the plain emoji,
// as itself when it knows the tone too, else as the plain emoji.
std::optional<EmojiChoice> EmojiPickerModel::allowed(EmojiChoice choice) const {
    if (m_allowed.isEmpty()) return choice;
    const EmojiChoice plain{choice.entry, 0};
    if (!m_allowed.contains(m_catalog->codeOf(plain))) return std::nullopt;
    return m_allowed.contains(m_catalog->codeOf(choice)) ? choice : plain;
}

QList<EmojiChoice> EmojiPickerModel::wantedRows() const {
    QList<EmojiChoice> wanted;
    if (!m_catalog) return wanted;
    const auto offer = [&](EmojiChoice choice) {
        const std::optional<EmojiChoice> shown = allowed(choice);
        // Two recent tones of one emoji may both fall back to the plain one.
        if (shown && !wanted.contains(*shown)) wanted.append(*shown);
    };
    const auto toned = [&](qsizetype entry) {
        const bool hasTones = !m_catalog->entries()[entry].skins.isEmpty();
        return EmojiChoice{entry, hasTones ? m_skinTone : 0};
    };
    if (!m_query.trimmed().isEmpty()) {
        for (const qsizetype entry : m_catalog->search(m_query)) offer(toned(entry));
    } else if (m_category == EmojiCategory::recent) {
        for (const EmojiChoice& choice : m_recents) offer(choice);
    } else {
        for (const qsizetype entry : m_catalog->inCategory(m_category)) offer(toned(entry));
    }
    return wanted;
}

void EmojiPickerModel::refresh() {
    const QList<EmojiChoice> wanted = wantedRows();
    if (wanted == m_rows) return;
    const int before = count();
    if (inTableOrder(m_rows) && inTableOrder(wanted))
        mergeRows(wanted);
    else
        replaceRows(wanted);
    if (count() != before) Q_EMIT countChanged();
}

// The recent tab keeps its own order: its rows are replaced whole.
void EmojiPickerModel::replaceRows(const QList<EmojiChoice>& rows) {
    if (!m_rows.isEmpty()) {
        beginRemoveRows({}, 0, int(m_rows.size()) - 1);
        m_rows.clear();
        endRemoveRows();
    }
    if (!rows.isEmpty()) {
        beginInsertRows({}, 0, int(rows.size()) - 1);
        m_rows = rows;
        endInsertRows();
    }
}

// Walks both lists in table order: runs of rows that go are removed, runs that come are
// inserted, and an emoji in both whose tone changed is a changed row.
void EmojiPickerModel::mergeRows(const QList<EmojiChoice>& rows) {
    qsizetype row = 0;
    qsizetype next = 0;
    // The old row goes: the new list holds nothing more up to its emoji.
    const auto goes = [&](qsizetype at) {
        return next >= rows.size() || m_rows[at].entry < rows[next].entry;
    };
    // The new row comes: the old list holds nothing more up to its emoji.
    const auto comes = [&](qsizetype at) {
        return row >= m_rows.size() || rows[at].entry < m_rows[row].entry;
    };
    while (row < m_rows.size() || next < rows.size()) {
        if (row < m_rows.size() && goes(row)) {
            qsizetype end = row + 1;
            while (end < m_rows.size() && goes(end)) ++end;
            beginRemoveRows({}, int(row), int(end - 1));
            m_rows.remove(row, end - row);
            endRemoveRows();
        } else if (next < rows.size() && comes(next)) {
            qsizetype end = next + 1;
            while (end < rows.size() && comes(end)) ++end;
            beginInsertRows({}, int(row), int(row + end - next - 1));
            m_rows = m_rows.first(row) + rows.mid(next, end - next) + m_rows.sliced(row);
            endInsertRows();
            row += end - next;
            next = end;
        } else {
            // The same emoji in both; a run of them whose tone changed is one change.
            qsizetype end = row;
            while (end < m_rows.size() && next + (end - row) < rows.size() &&
                   m_rows[end].entry == rows[next + (end - row)].entry &&
                   m_rows[end].tone != rows[next + (end - row)].tone)
                ++end;
            for (qsizetype i = row; i < end; ++i) m_rows[i] = rows[next + (i - row)];
            if (end > row)
                Q_EMIT dataChanged(index(int(row)), index(int(end - 1)),
                                   {Qt::DisplayRole, EmojiRole, HexcodeRole});
            const qsizetype step = qMax<qsizetype>(1, end - row);
            row += step;
            next += step;
        }
    }
}
