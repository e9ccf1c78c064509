/*
 * Declares the four draft operations on transfer records as awaitable tasks; editing and deleting
 * yield no value, so a caller learns of success only by the task finishing.
 */
#pragma once

#include <QCoroTask>

#include "data/drafts/dto/create_drafts_dto.h"
#include "data/drafts/dto/edit_draft_request_dto.h"
#include "data/drafts/dto/get_drafts_response_dto.h"

class DraftsRemoteDataSource {
public:
    virtual ~DraftsRemoteDataSource() = default;

    virtual QCoro::Task<GetDraftsResponseDto> getDrafts() = 0;
    virtual QCoro::Task<CreateDraftsResponseDto> createDrafts(CreateDraftsRequestDto request) = 0;
    virtual QCoro::Task<> editDraft(EditDraftRequestDto request) = 0;
    virtual QCoro::Task<> deleteDraft(qint64 id) = 0;
};
