#pragma once

#include <QList>
#include <QString>

#include "core/utils/json_reader.h"
#include "data/common/dto/response_dto.h"
#include "data/drafts/dto/draft_dto.h"
#include "domain/drafts/entities/drafts_request_entities.h"
#include "domain/drafts/entities/drafts_response_entities.h"

struct CreateDraftsRequestDto {
    QList<DraftDto> drafts;

    static CreateDraftsRequestDto fromEntity(const CreateDraftsRequestEntity& entity);
    // The JSON array of the draft objects, as the `drafts` form field carries it.
    QString toJsonText() const;

    bool operator==(const CreateDraftsRequestDto&) const = default;
};

// Answer of POST /drafts: the new ids, in the order the drafts were sent.
struct CreateDraftsResponseDto : ResponseDto {
    QList<qint64> ids;

    static CreateDraftsResponseDto fromJson(const JsonValue& value);
    CreateDraftsResponseEntity toEntity() const { return {{msg}, ids}; }

    bool operator==(const CreateDraftsResponseDto&) const = default;
};
