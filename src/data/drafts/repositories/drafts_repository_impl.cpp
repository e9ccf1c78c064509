/*
 * Sits between the domain layer and the remote data source: entities are converted to transfer
 * records on the way out and answers back to entities on the way in. Nothing is cached and no
 * exception is caught.
 */
#include "data/drafts/repositories/drafts_repository_impl.h"

#include <utility>

#include "data/drafts/dto/create_drafts_dto.h"
#include "data/drafts/dto/edit_draft_request_dto.h"
#include "data/drafts/dto/get_drafts_response_dto.h"

DraftsRepositoryImpl::DraftsRepositoryImpl(std::shared_ptr<DraftsRemoteDataSource> dataSource)
    : m_dataSource(std::move(dataSource)) {}

QCoro::Task<GetDraftsResponseEntity> DraftsRepositoryImpl::getDrafts() {
    const GetDraftsResponseDto answer = co_await m_dataSource->getDrafts();
    co_return answer.toEntity();
}

QCoro::Task<CreateDraftsResponseEntity> DraftsRepositoryImpl::createDrafts(
    CreateDraftsRequestEntity request) {
    // The answer must be awaited before it can be converted, so this is a coroutine; editDraft and
    // deleteDraft have nothing to convert and return the source's task as it is.
    const CreateDraftsResponseDto answer =
        co_await m_dataSource->createDrafts(CreateDraftsRequestDto::fromEntity(request));
    co_return answer.toEntity();
}

QCoro::Task<> DraftsRepositoryImpl::editDraft(EditDraftRequestEntity request) {
    return m_dataSource->editDraft(EditDraftRequestDto::fromEntity(request));
}

QCoro::Task<> DraftsRepositoryImpl::deleteDraft(qint64 id) {
    return m_dataSource->deleteDraft(id);
}
