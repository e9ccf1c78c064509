#pragma once

#include <QString>

#include <QCoroTask>

#include <memory>

#include "core/http/http_client.h"
#include "data/drafts/dto/create_drafts_dto.h"
#include "data/drafts/dto/get_drafts_response_dto.h"

// The server's drafts endpoints. Paths are relative: the main client's interceptors put the
// selected organization's API base in front.
class DraftsApiClient {
public:
    explicit DraftsApiClient(std::shared_ptr<HttpClient> client);

    QCoro::Task<GetDraftsResponseDto> getDrafts() const;
    // `draftsJson`: a JSON array of draft objects, sent as the form field `drafts`.
    QCoro::Task<CreateDraftsResponseDto> createDrafts(QString draftsJson) const;
    // `draftJson`: one draft object, sent as the form field `draft`.
    QCoro::Task<> editDraft(qint64 id, QString draftJson) const;
    QCoro::Task<> deleteDraft(qint64 id) const;

private:
    std::shared_ptr<HttpClient> m_client;
};
