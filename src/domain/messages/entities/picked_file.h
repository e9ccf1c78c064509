#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// A file the user picked, dropped or pasted: from disk (path), from memory (bytes), or both.
struct PickedFile {
    std::optional<QString> path;
    QString name;
    qint64 size = 0;
    std::optional<QByteArray> bytes;
    // A folder made for this file alone (a pasted clipboard content written out), removed with
    // everything in it once the file is no longer needed.
    std::optional<QString> temporaryFolder;

    bool operator==(const PickedFile&) const = default;
};

// An image to upload: a local file, or bytes in memory with an empty path.
struct PickedImage {
    QString path;
    QByteArray bytes;

    bool operator==(const PickedImage&) const = default;
};
