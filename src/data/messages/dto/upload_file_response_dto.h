#pragma once

#include <QString>

#include "core/utils/json_reader.h"
#include "data/common/dto/response_dto.h"
#include "domain/messages/entities/upload_file_response_entity.h"

// The answer of an upload.
struct UploadFileResponseDto : ResponseDto {
    QString url;
    QString filename;

    // Older servers also send the address as uri: it must be a text when present.
    static UploadFileResponseDto fromJson(const JsonValue& value);
    UploadFileResponseEntity toEntity() const { return {{msg}, url, filename}; }

    bool operator==(const UploadFileResponseDto&) const = default;
};
