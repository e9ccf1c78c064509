/*
 * Turns a file choice made by a dialog elsewhere into a result that a coroutine can await.
 * chooseFiles() registers a Pending under a new id, emits openRequested and waits; accept() or
 * cancel() with that id goes through finish(), which stores the answer and wakes it.
 */
#include "services/file_picker/file_dialog_requests.h"

#include <QDir>
#include <QLoggingCategory>
#include <QMetaMethod>

#include <QCoroSignal>

Q_LOGGING_CATEGORY(lcFilePicker, "corvalund.file_picker")

struct FileDialogRequests::Pending {
    std::unique_ptr<FileDialogAnswer> signal = std::make_unique<FileDialogAnswer>();
    bool done = false;
    std::optional<QList<QUrl>> urls;
};

FileDialogRequests::FileDialogRequests(QObject* parent) : QObject(parent) {}

FileDialogRequests::~FileDialogRequests() {
    // Choices still open end as cancelled.
    const auto pending = std::exchange(m_pending, {});
    // The requests have already left m_pending, so a late answer finds nothing. Their urls stay
    // unset, which callers read as cancelled.
    for (const auto& request : pending) {
        request->done = true;
        Q_EMIT request->signal->answered();
    }
}

QCoro::Task<std::optional<QList<QUrl>>> FileDialogRequests::chooseFiles(QStringList nameFilters) {
    // Without a receiver nobody could answer the id, and the wait would never end.
    if (!isSignalConnected(QMetaMethod::fromSignal(&FileDialogRequests::openRequested))) {
        qCWarning(lcFilePicker) << "no file dialog is shown in this window";
        co_return std::nullopt;
    }
    const int id = ++m_nextId;
    const auto pending = std::make_shared<Pending>();
    m_pending.insert(id, pending);
    Q_EMIT openRequested(id, nameFilters);
    // A receiver may answer during the emit, before there is anything to wake.
    if (!pending->done) co_await qCoro(pending->signal.get(), &FileDialogAnswer::answered);
    co_return pending->urls;
}

void FileDialogRequests::accept(int requestId, const QList<QUrl>& urls) {
    finish(requestId, urls);
}

void FileDialogRequests::cancel(int requestId) {
    finish(requestId, std::nullopt);
}

void FileDialogRequests::finish(int requestId, std::optional<QList<QUrl>> urls) {
    // Taking the entry out makes the first answer final; a repeated or unknown id is ignored.
    const std::shared_ptr<Pending> pending = m_pending.take(requestId);
    if (!pending) return;
    pending->urls = std::move(urls);
    pending->done = true;
    Q_EMIT pending->signal->answered();
}

QUrl FileDialogRequests::startFolder() {
    return QUrl::fromLocalFile(QDir::homePath());
}
