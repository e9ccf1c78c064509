#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// A file the user picked: from disk (path), from memory (bytes), or both.
struct PickedFile {
    std::optional<QString> path;
    QString name;
    qint64 size = 0;
    std::optional<QByteArray> bytes;

    bool operator==(const PickedFile&) const = default;
};
