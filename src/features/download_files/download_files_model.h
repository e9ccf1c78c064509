#pragma once

#include <QAbstractListModel>
#include <QList>

#include <QtQml/qqmlregistration.h>

#include "features/download_files/download_files_state.h"

namespace DownloadStatuses {
Q_NAMESPACE
QML_ELEMENT
// What a row of the downloads list shows.
enum class DownloadStatus { downloading, finished, failed };
Q_ENUM_NS(DownloadStatus)
}  // namespace DownloadStatuses

using DownloadStatuses::DownloadStatus;

// The rows of the downloads popup: the state's entries in their order, followed entry by entry
// (a new download is a row appended, a report a change of the roles it touched).
class DownloadFilesModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("provided by the downloads state holder")

public:
    enum Role {
        HrefRole = Qt::UserRole + 1,
        // The name for the eye: without control or bidirectional formatting characters.
        FileNameRole,
        ReceivedRole,
        TotalRole,
        StatusRole,
        // The saved file's absolute path; "" until saved.
        PathRole,
        // received / total in 0..1, or -1 when the total is unknown (an indeterminate ring).
        ProgressRole,
        // "42% • 1.2 MB / 2.9 MB" in the user's units, or the received size alone when the
        // total is unknown.
        SizeTextRole,
    };

    explicit DownloadFilesModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void follow(const DownloadFilesState& state);

private:
    QList<DownloadFileEntity> m_rows;
};

class Translations;

// The subtitle of a download under way (SizeTextRole), sizes in the table's units.
QString downloadSizeText(const Translations& texts, qint64 received, qint64 total);
