/*
 * Pairs the id of the draft to edit with its new content; draft.id is a separate, optional value
 * copied from the entity.
 */
#pragma once

#include "data/drafts/dto/draft_dto.h"
#include "domain/drafts/entities/drafts_request_entities.h"

struct EditDraftRequestDto {
    qint64 id = 0;
    DraftDto draft;

    static EditDraftRequestDto fromEntity(const EditDraftRequestEntity& entity) {
        return {entity.id, DraftDto::fromEntity(entity.draft)};
    }

    bool operator==(const EditDraftRequestDto&) const = default;
};
