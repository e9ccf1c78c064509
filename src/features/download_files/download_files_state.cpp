/*
 * Derives new states and the values views show from the list of downloads, without changing the
 * state it is called on. The button's ring and a message's chip both take their progress from
 * shareOf(), so an unknown total is 0 for both, unlike the model's -1.
 */
#include "features/download_files/download_files_state.h"

#include <QFileInfo>

#include <algorithm>

#include "features/download_files/download_file_names.h"

DownloadFilesState DownloadFilesState::copyWith(std::optional<QList<DownloadFileEntity>> files,
                                                std::optional<bool> isFinished,
                                                std::optional<qint64> duplicateRequestTick) const {
    // An argument left out keeps its field; an empty list is a value and would clear the files.
    DownloadFilesState next = *this;
    if (files) next.files = std::move(*files);
    if (isFinished) next.isFinished = *isFinished;
    if (duplicateRequestTick) next.duplicateRequestTick = *duplicateRequestTick;
    return next;
}

const DownloadingFileEntity* DownloadFilesState::newestDownloading() const {
    // Newest means last in the list: a retried download keeps its old place and so ranks behind
    // later ones. The pointer returned leads into files and holds only until that list changes.
    for (auto it = files.crbegin(); it != files.crend(); ++it) {
        if (const auto* running = std::get_if<DownloadingFileEntity>(&*it)) return running;
    }
    return nullptr;
}

namespace {
double shareOf(qint64 received, qint64 total) {
    if (total <= 0) return 0;
    return std::clamp(double(received) / double(total), 0.0, 1.0);
}
}  // namespace

double DownloadFilesState::newestProgress() const {
    const DownloadingFileEntity* newest = newestDownloading();
    return newest ? shareOf(newest->received, newest->total) : 0;
}

DownloadEntryValue DownloadFilesState::entryOf(const QString& href) const {
    // A path without a segment leaves the name empty, while one ending in "/" has an empty segment
    // and shows the fallback name.
    DownloadEntryValue value;
    // The name comes from the link's path, not from the text someone wrote around the link.
    if (const std::optional<QString> name = download_file_names::fileNameOfLink(href))
        value.fileName =
            download_file_names::displayFileName(download_file_names::savedFileName(*name));
    for (const DownloadFileEntity& entry : files) {
        if (hrefOf(entry) != href) continue;
        if (const auto* running = std::get_if<DownloadingFileEntity>(&entry)) {
            value.downloading = true;
            // 300 of 1200 bytes gives 0.25.
            value.progress = shareOf(running->received, running->total);
        } else if (const auto* saved = std::get_if<DownloadedFileEntity>(&entry)) {
            value.downloaded = true;
            value.path = saved->path;
            // Saved beside an older file of that name, it took a number.
            if (!saved->path.isEmpty())
                value.fileName =
                    download_file_names::displayFileName(QFileInfo(saved->path).fileName());
        } else {
            value.failed = true;
        }
        break;
    }
    return value;
}
