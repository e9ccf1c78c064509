#pragma once

#include <QList>

#include "core/utils/json_reader.h"
#include "data/common/dto/response_dto.h"
#include "data/drafts/dto/draft_dto.h"
#include "domain/drafts/entities/drafts_response_entities.h"

// Answer of GET /drafts. One malformed draft fails the whole answer. A draft saved without a
// recipient (type "") is left out of `drafts`: no conversation could show it.
struct GetDraftsResponseDto : ResponseDto {
    qint64 count = 0;
    QList<DraftDto> drafts;

    static GetDraftsResponseDto fromJson(const JsonValue& value);
    GetDraftsResponseEntity toEntity() const;

    bool operator==(const GetDraftsResponseDto&) const = default;
};
