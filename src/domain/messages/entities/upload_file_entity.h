#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// How an attachment entry is drawn.
enum class UploadFileType { image, file };

// One entry of a conversation's attachments. Its two kinds below are the entries still being
// uploaded and those uploaded. No value equality: entries are told apart by localId.
struct UploadFileEntity {
    // "upload_", the time in microseconds, "_" and the file name.
    QString localId;
    QString filename;
    qint64 size = 0;
    UploadFileType type = UploadFileType::file;
    // Set when the file came from disk.
    std::optional<QString> path;
    // The file's bytes when they are held in memory (may be empty).
    QByteArray bytes;
};

struct UploadingFileEntity : UploadFileEntity {
    qint64 sentBytes = 0;
    std::optional<qint64> totalBytes;

    // The same entry with the progress replaced.
    UploadingFileEntity copyWith(qint64 sentBytes, std::optional<qint64> totalBytes) const {
        UploadingFileEntity copy = *this;
        copy.sentBytes = sentBytes;
        copy.totalBytes = totalBytes;
        return copy;
    }
};

struct UploadedFileEntity : UploadFileEntity {
    // The server's address of the uploaded file.
    QString url;
};
