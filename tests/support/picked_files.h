#pragma once

#include <QByteArray>
#include <QString>

#include "domain/messages/entities/picked_file.h"

// A picked file held in memory, as a paste or a drop of data delivers it.
inline PickedFile fileOf(const QString& name, const QByteArray& bytes) {
    PickedFile file;
    file.name = name;
    file.size = bytes.size();
    file.bytes = bytes;
    return file;
}
