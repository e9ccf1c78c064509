#pragma once

#include <QCoroTask>

#include "domain/drafts/entities/drafts_request_entities.h"
#include "domain/drafts/entities/drafts_response_entities.h"

// The drafts stored on the selected organization's server. Nothing is cached: every read asks
// the server. Failed requests throw HttpError, malformed answers JsonFormatError.
class DraftsRepository {
public:
    virtual ~DraftsRepository() = default;

    virtual QCoro::Task<GetDraftsResponseEntity> getDrafts() = 0;
    virtual QCoro::Task<CreateDraftsResponseEntity> createDrafts(
        CreateDraftsRequestEntity request) = 0;
    virtual QCoro::Task<> editDraft(EditDraftRequestEntity request) = 0;
    virtual QCoro::Task<> deleteDraft(qint64 id) = 0;
};
