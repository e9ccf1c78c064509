/*
 * Implements the domain's drafts repository on top of an abstract remote data source, so callers
 * deal in entities and the source can be replaced without touching them.
 */
#pragma once

#include <memory>

#include "data/drafts/data_sources/drafts_remote_data_source.h"
#include "domain/drafts/repositories/drafts_repository.h"

class DraftsRepositoryImpl : public DraftsRepository {
public:
    explicit DraftsRepositoryImpl(std::shared_ptr<DraftsRemoteDataSource> dataSource);

    QCoro::Task<GetDraftsResponseEntity> getDrafts() override;
    QCoro::Task<CreateDraftsResponseEntity> createDrafts(
        CreateDraftsRequestEntity request) override;
    QCoro::Task<> editDraft(EditDraftRequestEntity request) override;
    QCoro::Task<> deleteDraft(qint64 id) override;

private:
    /* Used without a null check in each method, so it must be set at construction. */
    std::shared_ptr<DraftsRemoteDataSource> m_dataSource;
};
