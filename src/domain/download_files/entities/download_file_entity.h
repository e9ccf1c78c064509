#pragma once

#include <QString>

#include <variant>

// One attachment download of the downloads list, in one of its three kinds. `href` is the link
// it was asked for (an upload path), `fileName` the last segment of its path, decoded.

// Under way: bytes received so far of `total` as the server announces it (1 until the first
// report, zero or less when the answer carries no length).
struct DownloadingFileEntity {
    QString href;
    QString fileName;
    qint64 received = 0;
    qint64 total = 1;

    DownloadingFileEntity copyWith(qint64 received, qint64 total) const {
        return {href, fileName, received, total};
    }
};

// Saved: `path` is the absolute path of the file in the downloads directory.
struct DownloadedFileEntity {
    QString href;
    QString fileName;
    QString path;
};

// Ended without a saved file (no server chosen, an HTTP error, a broken connection, a failed
// write), with the counts it had reached; it can be downloaded again.
struct FailedFileEntity {
    QString href;
    QString fileName;
    qint64 received = 0;
    qint64 total = 1;
};

using DownloadFileEntity =
    std::variant<DownloadingFileEntity, DownloadedFileEntity, FailedFileEntity>;

inline const QString& hrefOf(const DownloadFileEntity& entry) {
    return std::visit([](const auto& e) -> const QString& { return e.href; }, entry);
}

inline const QString& fileNameOf(const DownloadFileEntity& entry) {
    return std::visit([](const auto& e) -> const QString& { return e.fileName; }, entry);
}
