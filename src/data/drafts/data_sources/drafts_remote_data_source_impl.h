#pragma once

#include <memory>

#include "core/http/http_client.h"
#include "data/drafts/data_sources/drafts_remote_data_source.h"
#include "data/drafts/drafts_api_client.h"

// Encodes the drafts as the server's JSON text and sends them through its own DraftsApiClient
// over the given (main) HTTP client.
class DraftsRemoteDataSourceImpl : public DraftsRemoteDataSource {
public:
    explicit DraftsRemoteDataSourceImpl(std::shared_ptr<HttpClient> client);

    QCoro::Task<GetDraftsResponseDto> getDrafts() override;
    QCoro::Task<CreateDraftsResponseDto> createDrafts(CreateDraftsRequestDto request) override;
    QCoro::Task<> editDraft(EditDraftRequestDto request) override;
    QCoro::Task<> deleteDraft(qint64 id) override;

private:
    DraftsApiClient m_api;
};
