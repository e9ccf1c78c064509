/*
 * Runs the downloads and owns the state that the views and the row model follow. download() adds
 * or replaces a row and awaits run(), which streams into a part file; reports gather in m_progress
 * until publishProgress() sends them out, and end() turns the row into a saved or failed one. Rows
 * are addressed by index across waits, which works because entries are only appended or replaced
 * in place. Every state change passes through publish(), which updates the model before it emits
 * stateChanged.
 */
#include "features/download_files/download_files_cubit.h"

#include <QStandardPaths>
#include <QUrl>

#include "core/http/cancel_token.h"
#include "core/utils/async_guard.h"
#include "core/views/desktop_opener.h"
#include "features/download_files/download_file_names.h"
#include "features/download_files/partial_download.h"

namespace {
constexpr std::chrono::milliseconds kProgressInterval(50);
}  // namespace

DownloadFilesCubit::DownloadFilesCubit(std::shared_ptr<DownloadFilesService> service,
                                       QObject* parent)
    : QObject(parent), m_service(std::move(service)), m_model(this) {
    m_progressTimer.setSingleShot(true);
    m_progressTimer.setInterval(kProgressInterval);
    connect(&m_progressTimer, &QTimer::timeout, this, &DownloadFilesCubit::publishProgress);
}

DownloadFilesCubit::~DownloadFilesCubit() {
    // Each download resumes later, finds this holder gone and only removes its .part file.
    for (const auto& token : m_running) token->cancel();
}

// Read by download() as each one starts, so a changed directory applies to later downloads only.
QString DownloadFilesCubit::downloadDirectory() const {
    if (!m_directory.isEmpty()) return m_directory;
    return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
}

void DownloadFilesCubit::publish(DownloadFilesState state) {
    m_state = std::move(state);
    m_model.follow(m_state);
    Q_EMIT stateChanged(m_state);
}

// Compares the link's text exactly, so two spellings of one address are two rows.
qsizetype DownloadFilesCubit::indexOf(const QString& href) const {
    for (qsizetype i = 0; i < m_state.files.size(); ++i) {
        if (hrefOf(m_state.files[i]) == href) return i;
    }
    return -1;
}

QCoro::Task<> DownloadFilesCubit::download(QString href) {
    const std::optional<QString> fileName = download_file_names::fileNameOfLink(href);
    if (!fileName) co_return;
    qsizetype index = indexOf(href);
    // Only a failed row may start again. For the others the tick is all that changes, which lets a
    // view react although the list is the same.
    if (index >= 0 && !std::holds_alternative<FailedFileEntity>(m_state.files[index])) {
        publish(m_state.copyWith(std::nullopt, std::nullopt, m_state.duplicateRequestTick + 1));
        co_return;
    }
    QList<DownloadFileEntity> files = m_state.files;
    const DownloadingFileEntity entry{href, *fileName};
    // Taking over the failed row's place keeps the indexes held by other running downloads valid.
    if (index >= 0) {
        files[index] = entry;
    } else {
        index = files.size();
        files.append(entry);
    }
    // Must come before the wait: report() and end() ignore a row that does not hold a downloading
    // entry of this link.
    publish(m_state.copyWith(std::move(files), false));

    auto cancel = std::make_shared<CancelToken>();
    m_running.push_back(cancel);
    // No member may be used after this wait, as the holder may be destroyed during it; run() is
    // static and gets copies for the same reason.
    co_await run(QPointer<DownloadFilesCubit>(this), m_service, downloadDirectory(), cancel, index,
                 href, *fileName);
}

QCoro::Task<> DownloadFilesCubit::run(QPointer<DownloadFilesCubit> self,
                                      std::shared_ptr<DownloadFilesService> service,
                                      QString directory, std::shared_ptr<CancelToken> cancel,
                                      qsizetype index, QString href, QString fileName) {
    // Everything this needs after a wait is held here: the holder may be gone by then.
    std::optional<QString> savedPath;
    try {
        // Created inside the try block, so that an error in opening the file also ends as a failed
        // row, and destroyed before end() publishes the outcome.
        PartialDownload part(directory, fileName);
        const auto progress = [self, index, href](qint64 received, qint64 total) {
            if (self) self->report(index, href, received, total);
        };
        co_await service->download(href, progress, &part.file(), cancel);
        // Not reached when the download throws; savedPath then stays empty, which end() takes as a
        // failure.
        savedPath = part.finish();
    } catch (...) {
        inspectError(std::current_exception(), "DownloadFilesCubit.download");
    }
    if (!self) co_return;
    // Compares pointers, so only this run's token goes and the destructor cancels just the
    // downloads still running.
    std::erase(self->m_running, cancel);
    self->end(index, href, savedPath);
}

void DownloadFilesCubit::report(qsizetype index, const QString& href, qint64 received,
                                qint64 total) {
    if (index >= m_state.files.size()) return;
    // Drops a late report for a row that has ended or holds another link.
    const auto* running = std::get_if<DownloadingFileEntity>(&m_state.files[index]);
    if (!running || running->href != href) return;
    m_progress.insert(index, {received, total});
    // A running timer is left alone: restarting it on each report would postpone the publish for
    // as long as reports keep coming quickly.
    if (!m_progressTimer.isActive()) m_progressTimer.start();
}

void DownloadFilesCubit::publishProgress() {
    // end() also calls this ahead of the timeout, which would then have nothing left to send.
    m_progressTimer.stop();
    if (m_progress.isEmpty()) return;
    QList<DownloadFileEntity> files = m_state.files;
    for (auto it = m_progress.cbegin(); it != m_progress.cend(); ++it) {
        // Only rows still under way: an entry ends, or starts again, in place.
        auto* running = std::get_if<DownloadingFileEntity>(&files[it.key()]);
        if (running) files[it.key()] = running->copyWith(it->first, it->second);
    }
    m_progress.clear();
    publish(m_state.copyWith(std::move(files)));
}

void DownloadFilesCubit::end(qsizetype index, const QString& href,
                             const std::optional<QString>& savedPath) {
    if (index >= m_state.files.size()) return;
    // A failed row keeps the last counts it received.
    if (m_progress.contains(index)) publishProgress();
    // Looked up only after the flush, because publishing replaces m_state and would leave an
    // earlier pointer dangling. The flush also leaves no old counts behind for a retry in this
    // row.
    const auto* running = std::get_if<DownloadingFileEntity>(&m_state.files[index]);
    if (!running || running->href != href) return;
    QList<DownloadFileEntity> files = m_state.files;
    if (savedPath) {
        files[index] = DownloadedFileEntity{href, running->fileName, *savedPath};
        publish(m_state.copyWith(std::move(files), true));
    } else {
        // A failure completes nothing: the button keeps what it showed.
        files[index] = FailedFileEntity{href, running->fileName, running->received, running->total};
        publish(m_state.copyWith(std::move(files)));
    }
}

void DownloadFilesCubit::openFile(const QString& path) {
    if (path.isEmpty()) return;
    // A failure to open is not shown; the desktop reports its own.
    (void)DesktopOpener::current().open(QUrl::fromLocalFile(path));
}

void DownloadFilesCubit::startDownload(const QString& href) {
    // download() takes the link by value, so the caller's string need not outlive this call.
    fireAndForget(download(href), "DownloadFilesCubit::download");
}

void DownloadFilesCubit::retry(const QString& href) {
    const qsizetype index = indexOf(href);
    // Returns before download() for a running or saved link, so a stray retry does not count as a
    // duplicate request.
    if (index < 0 || !std::holds_alternative<FailedFileEntity>(m_state.files[index])) return;
    startDownload(href);
}
