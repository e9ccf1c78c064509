#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <QCoroTask>

#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>
#include <vector>

#include "features/download_files/download_files_model.h"
#include "features/download_files/download_files_state.h"
#include "services/download_files/download_files_service.h"

class CancelToken;

// The downloads of attachments for the whole program: one list shared by every conversation and
// organization, kept for the run. Each download streams into a .part file in the downloads
// directory and takes its final (sanitised, never overwriting) name when complete; one that
// fails shows as failed and can be downloaded again.
class DownloadFilesCubit : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("provided by the root view")
    Q_PROPERTY(DownloadFilesState state READ state NOTIFY stateChanged)
    Q_PROPERTY(DownloadFilesModel* files READ files CONSTANT)

public:
    explicit DownloadFilesCubit(std::shared_ptr<DownloadFilesService> service,
                                QObject* parent = nullptr);
    // Ends the downloads under way; their .part files are removed.
    ~DownloadFilesCubit() override;

    const DownloadFilesState& state() const { return m_state; }
    DownloadFilesModel* files() { return &m_model; }

    // Starts downloading the link, or downloads a failed one again in its place; a link that
    // is under way or saved only counts as a duplicate request. Ends when the download has
    // ended; never throws.
    QCoro::Task<> download(QString href);
    // Opens a saved file with the desktop's default application; nothing for "".
    Q_INVOKABLE void openFile(const QString& path);

    // For the views: the same, started without waiting.
    Q_INVOKABLE void startDownload(const QString& href);
    // Downloads a failed link again; nothing for any other.
    Q_INVOKABLE void retry(const QString& href);

    // Where files are saved; "" (the default) is the desktop's downloads directory. Tests and
    // the screenshot renderer point it into their own folders.
    void setDownloadDirectory(const QString& directory) { m_directory = directory; }
    QString downloadDirectory() const;

Q_SIGNALS:
    void stateChanged(const DownloadFilesState& state);

private:
    void publish(DownloadFilesState state);
    qsizetype indexOf(const QString& href) const;
    void report(qsizetype index, const QString& href, qint64 received, qint64 total);
    void publishProgress();
    void end(qsizetype index, const QString& href, const std::optional<QString>& savedPath);
    static QCoro::Task<> run(QPointer<DownloadFilesCubit> self,
                             std::shared_ptr<DownloadFilesService> service, QString directory,
                             std::shared_ptr<CancelToken> cancel, qsizetype index, QString href,
                             QString fileName);

    std::shared_ptr<DownloadFilesService> m_service;
    QString m_directory;
    DownloadFilesState m_state;
    DownloadFilesModel m_model;
    std::vector<std::shared_ptr<CancelToken>> m_running;
    // Progress comes for every piece written, thousands a second on a fast link: the newest
    // counts of each row wait here and go out together, at most every kProgressInterval.
    QHash<qsizetype, std::pair<qint64, qint64>> m_progress;
    QTimer m_progressTimer;
};
