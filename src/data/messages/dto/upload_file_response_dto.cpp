/*
 * Reads an upload's answer, keeping the file's url and name.
 */
#include "data/messages/dto/upload_file_response_dto.h"

UploadFileResponseDto UploadFileResponseDto::fromJson(const JsonValue& value) {
    const JsonReader r(value);
    UploadFileResponseDto dto;
    dto.msg = r.required<QString>("msg");
    dto.result = r.required<QString>("result");
    dto.url = r.required<QString>("url");
    dto.filename = r.required<QString>("filename");
    // Read only for its type check; the value is dropped because url is used.
    r.optional<QString>("uri");
    return dto;
}
