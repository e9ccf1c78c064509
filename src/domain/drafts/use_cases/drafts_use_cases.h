/*
 * Gives callers one small object per draft operation, each forwarding its call to a
 * DraftsRepository it shares with others. Requests are taken by value and moved on, and the
 * repository's task is returned as it is, so its result or exception goes to whoever awaits it. A
 * use case needs a non-null repository, since call() goes straight through the pointer.
 */
#pragma once

#include <QCoroTask>

#include <memory>
#include <utility>

#include "domain/drafts/repositories/drafts_repository.h"

class GetDraftsUseCase {
public:
    explicit GetDraftsUseCase(std::shared_ptr<DraftsRepository> repository)
        : m_repository(std::move(repository)) {}

    QCoro::Task<GetDraftsResponseEntity> call() const { return m_repository->getDrafts(); }

private:
    /* Shared ownership: the repository lives at least as long as this use case. */
    std::shared_ptr<DraftsRepository> m_repository;
};

class CreateDraftsUseCase {
public:
    explicit CreateDraftsUseCase(std::shared_ptr<DraftsRepository> repository)
        : m_repository(std::move(repository)) {}

    QCoro::Task<CreateDraftsResponseEntity> call(CreateDraftsRequestEntity request) const {
        return m_repository->createDrafts(std::move(request));
    }

private:
    std::shared_ptr<DraftsRepository> m_repository;
};

class EditDraftUseCase {
public:
    explicit EditDraftUseCase(std::shared_ptr<DraftsRepository> repository)
        : m_repository(std::move(repository)) {}

    QCoro::Task<> call(EditDraftRequestEntity request) const {
        return m_repository->editDraft(std::move(request));
    }

private:
    std::shared_ptr<DraftsRepository> m_repository;
};

class DeleteDraftUseCase {
public:
    explicit DeleteDraftUseCase(std::shared_ptr<DraftsRepository> repository)
        : m_repository(std::move(repository)) {}

    QCoro::Task<> call(qint64 id) const { return m_repository->deleteDraft(id); }

private:
    std::shared_ptr<DraftsRepository> m_repository;
};
