/*
 * Presents the download state as list rows for QML. follow() compares a new state with the rows
 * held and signals a reset, changed roles or appended rows. Both data() and that comparison go
 * through roleOf(), so a role is announced when the value a view would read differs. The size text
 * also depends on the language, so the constructor announces that role when the locale changes.
 */
#include "features/download_files/download_files_model.h"

#include <algorithm>

#include "core/utils/text_helpers.h"
#include "features/download_files/download_file_names.h"
#include "i18n/locale_settings.h"
#include "i18n/translations.h"

namespace {
// follow() compares the roles from the first to the last of these, so a role added outside this
// range would change without a signal.
constexpr int kFirstRole = DownloadFilesModel::HrefRole;
constexpr int kLastRole = DownloadFilesModel::SizeTextRole;

struct Counts {
    qint64 received = 0;
    qint64 total = 1;
};

Counts countsOf(const DownloadFileEntity& entry) {
    if (const auto* running = std::get_if<DownloadingFileEntity>(&entry))
        return {running->received, running->total};
    if (const auto* failed = std::get_if<FailedFileEntity>(&entry))
        return {failed->received, failed->total};
    // A saved entry gets the defaults, 0 of 1, so its progress is 0 and not the -1 of an unknown
    // total.
    return {};
}

QVariant roleOf(const DownloadFileEntity& entry, int role) {
    switch (role) {
        case DownloadFilesModel::HrefRole:
            return hrefOf(entry);
        case Qt::DisplayRole:
        case DownloadFilesModel::FileNameRole:
            return download_file_names::displayFileName(fileNameOf(entry));
        case DownloadFilesModel::ReceivedRole:
            // Numbers in QML are doubles; a count stays exact up to 2^53.
            return double(countsOf(entry).received);
        case DownloadFilesModel::TotalRole:
            return double(countsOf(entry).total);
        case DownloadFilesModel::StatusRole:
            // Failed is what remains after the two checks, so a further kind of entry would show
            // as failed.
            return int(
                std::holds_alternative<DownloadingFileEntity>(entry)  ? DownloadStatus::downloading
                : std::holds_alternative<DownloadedFileEntity>(entry) ? DownloadStatus::finished
                                                                      : DownloadStatus::failed);
        case DownloadFilesModel::PathRole: {
            const auto* saved = std::get_if<DownloadedFileEntity>(&entry);
            return saved ? saved->path : QString();
        }
        case DownloadFilesModel::ProgressRole: {
            const Counts counts = countsOf(entry);
            if (counts.total <= 0) return -1.0;
            // More bytes than announced stay at 1: 300 of 200 would otherwise give 1.5.
            return std::clamp(double(counts.received) / double(counts.total), 0.0, 1.0);
        }
        case DownloadFilesModel::SizeTextRole: {
            const Counts counts = countsOf(entry);
            return downloadSizeText(t(), counts.received, counts.total);
        }
        default:
            return {};
    }
}
}  // namespace

QString downloadSizeText(const Translations& texts, qint64 received, qint64 total) {
    const QString got = formatFileSize(texts, std::max<qint64>(received, 0));
    if (total <= 0) return got;
    const double percent = std::clamp(double(received) / double(total) * 100, 0.0, 100.0);
    // Rounded to a whole number, so 996 of 1000 already reads "100%" while the download is still
    // under way.
    return QString::number(percent, 'f', 0) + QStringLiteral("% \u2022 ") + got +
           QStringLiteral(" / ") + formatFileSize(texts, total);
}

DownloadFilesModel::DownloadFilesModel(QObject* parent) : QAbstractListModel(parent) {
    // The sizes are written in the units of the language shown.
    connect(&LocaleSettings::instance(), &LocaleSettings::localeChanged, this, [this] {
        // An empty list is skipped, since its last row would be -1 and give an invalid index.
        if (const int rows = rowCount(); rows > 0)
            Q_EMIT dataChanged(index(0), index(rows - 1), {SizeTextRole});
    });
}

int DownloadFilesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant DownloadFilesModel::data(const QModelIndex& index, int role) const {
    // Rejects rows out of range, so the at() below stays within the list.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    return roleOf(m_rows.at(index.row()), role);
}

QHash<int, QByteArray> DownloadFilesModel::roleNames() const {
    return {{HrefRole, "href"},         {FileNameRole, "fileName"}, {ReceivedRole, "received"},
            {TotalRole, "total"},       {StatusRole, "status"},     {PathRole, "path"},
            {ProgressRole, "progress"}, {SizeTextRole, "sizeText"}};
}

void DownloadFilesModel::follow(const DownloadFilesState& state) {
    const QList<DownloadFileEntity>& next = state.files;
    // Entries keep their places and are never removed; anything else starts over.
    bool samePlaces = next.size() >= m_rows.size();
    // A shorter list has already cleared samePlaces, so next[i] is not read past its end; the
    // first link that differs stops the loop.
    for (qsizetype i = 0; samePlaces && i < m_rows.size(); ++i)
        samePlaces = hrefOf(next[i]) == hrefOf(m_rows[i]);
    if (!samePlaces) {
        beginResetModel();
        m_rows = next;
        endResetModel();
        return;
    }
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        QList<int> changed;
        for (int role = kFirstRole; role <= kLastRole; ++role) {
            // Compares what the roles return and not the entries, so a view is told only of the
            // roles it has to read again.
            if (roleOf(m_rows[i], role) != roleOf(next[i], role)) changed.append(role);
        }
        if (changed.isEmpty()) continue;
        // Stored before the signal, because views call data() while handling it.
        m_rows[i] = next[i];
        Q_EMIT dataChanged(index(int(i)), index(int(i)), changed);
    }
    if (next.size() > m_rows.size()) {
        // The last row is inclusive: growing from 3 rows to 5 announces 3 to 4. The old rows
        // already match in every role, so assigning the whole list shows only the new ones.
        beginInsertRows({}, int(m_rows.size()), int(next.size()) - 1);
        m_rows = next;
        endInsertRows();
    }
}
