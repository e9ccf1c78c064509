#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

#include "domain/common/entities/response_entity.h"
#include "domain/messages/entities/upload_file_entity.h"

// The server's answer to an upload.
struct UploadFileResponseEntity : ResponseEntity {
    QString url;
    // The name the server stored the file under, which may differ from the local one.
    QString filename;

    UploadedFileEntity toUploadedFileEntity(QByteArray bytes, QString localId,
                                            std::optional<QString> path, qint64 size,
                                            UploadFileType type) const {
        UploadedFileEntity uploaded;
        uploaded.localId = std::move(localId);
        uploaded.filename = filename;
        uploaded.size = size;
        uploaded.type = type;
        uploaded.path = std::move(path);
        uploaded.bytes = std::move(bytes);
        uploaded.url = url;
        return uploaded;
    }

    bool operator==(const UploadFileResponseEntity&) const = default;
};
