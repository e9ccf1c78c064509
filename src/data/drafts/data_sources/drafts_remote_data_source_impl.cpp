/*
 * Turns draft requests into the arguments of the REST client and hands back its tasks directly,
 * without a coroutine of its own.
 */
#include "data/drafts/data_sources/drafts_remote_data_source_impl.h"

#include <utility>

DraftsRemoteDataSourceImpl::DraftsRemoteDataSourceImpl(std::shared_ptr<HttpClient> client)
    : m_api(std::move(client)) {}

QCoro::Task<GetDraftsResponseDto> DraftsRemoteDataSourceImpl::getDrafts() {
    return m_api.getDrafts();
}

QCoro::Task<CreateDraftsResponseDto> DraftsRemoteDataSourceImpl::createDrafts(
    CreateDraftsRequestDto request) {
    return m_api.createDrafts(request.toJsonText());
}

QCoro::Task<> DraftsRemoteDataSourceImpl::editDraft(EditDraftRequestDto request) {
    // The id comes from the request, not from request.draft.id, which the JSON text omits.
    return m_api.editDraft(request.id, request.draft.toJsonText());
}

QCoro::Task<> DraftsRemoteDataSourceImpl::deleteDraft(qint64 id) {
    return m_api.deleteDraft(id);
}
