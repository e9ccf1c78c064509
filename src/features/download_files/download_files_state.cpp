#include "features/download_files/download_files_state.h"

#include <algorithm>

DownloadFilesState DownloadFilesState::copyWith(std::optional<QList<DownloadFileEntity>> files,
                                                std::optional<bool> isFinished,
                                                std::optional<qint64> duplicateRequestTick) const {
    DownloadFilesState next = *this;
    if (files) next.files = std::move(*files);
    if (isFinished) next.isFinished = *isFinished;
    if (duplicateRequestTick) next.duplicateRequestTick = *duplicateRequestTick;
    return next;
}

const DownloadingFileEntity* DownloadFilesState::newestDownloading() const {
    for (auto it = files.crbegin(); it != files.crend(); ++it) {
        if (const auto* running = std::get_if<DownloadingFileEntity>(&*it)) return running;
    }
    return nullptr;
}

double DownloadFilesState::newestProgress() const {
    const DownloadingFileEntity* newest = newestDownloading();
    if (!newest || newest->total <= 0) return 0;
    return std::clamp(double(newest->received) / double(newest->total), 0.0, 1.0);
}
