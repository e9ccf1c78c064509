/*
 * Gives each organization operation its own small class, so that a caller depends on that
 * operation alone. Every call is a plain function, not a coroutine: it invokes the shared
 * repository at once and returns the repository's own task or stream, so results and failures
 * arrive unchanged.
 */
#pragma once

#include <memory>

#include "domain/organizations/organizations_repository.h"

// One operation each, forwarded to the organizations repository.

class AddOrganizationUseCase {
public:
    explicit AddOrganizationUseCase(std::shared_ptr<OrganizationsRepository> repository)
        : m_repository(std::move(repository)) {}
    // The returned task is the repository's own, and call adds no reference that would keep the
    // repository alive for it; the use case holds one only as long as it exists itself.
    QCoro::Task<OrganizationEntity> call(OrganizationRequestEntity request) {
        return m_repository->addOrganization(std::move(request));
    }

private:
    std::shared_ptr<OrganizationsRepository> m_repository;
};

class RemoveOrganizationUseCase {
public:
    explicit RemoveOrganizationUseCase(std::shared_ptr<OrganizationsRepository> repository)
        : m_repository(std::move(repository)) {}
    // The task has no value, so a failure can show only as an exception.
    QCoro::Task<> call(qint64 id) { return m_repository->removeOrganization(id); }

private:
    std::shared_ptr<OrganizationsRepository> m_repository;
};

class GetAllOrganizationsUseCase {
public:
    explicit GetAllOrganizationsUseCase(std::shared_ptr<OrganizationsRepository> repository)
        : m_repository(std::move(repository)) {}
    // Reads the list once; a caller that needs later changes uses WatchOrganizationsUseCase.
    QCoro::Task<QList<OrganizationEntity>> call() { return m_repository->getAllOrganizations(); }

private:
    std::shared_ptr<OrganizationsRepository> m_repository;
};

class WatchOrganizationsUseCase {
public:
    explicit WatchOrganizationsUseCase(std::shared_ptr<OrganizationsRepository> repository)
        : m_repository(std::move(repository)) {}
    // Returns a stream and not a task, so there is nothing to await before subscribing to it.
    ValueStream<QList<OrganizationEntity>> call() { return m_repository->watchOrganizations(); }

private:
    std::shared_ptr<OrganizationsRepository> m_repository;
};

class GetOrganizationByIdUseCase {
public:
    explicit GetOrganizationByIdUseCase(std::shared_ptr<OrganizationsRepository> repository)
        : m_repository(std::move(repository)) {}
    QCoro::Task<OrganizationEntity> call(qint64 id) {
        return m_repository->getOrganizationById(id);
    }

private:
    std::shared_ptr<OrganizationsRepository> m_repository;
};

class GetOrganizationIdByUrlUseCase {
public:
    explicit GetOrganizationIdByUrlUseCase(std::shared_ptr<OrganizationsRepository> repository)
        : m_repository(std::move(repository)) {}
    // The address goes on exactly as given: what counts as a comparable address is left to the
    // repository. An empty optional is an ordinary answer here, not a failure.
    QCoro::Task<std::optional<qint64>> call(QString url) {
        return m_repository->getOrganizationIdByComparableUrl(std::move(url));
    }

private:
    std::shared_ptr<OrganizationsRepository> m_repository;
};

class GetOrganizationSettingsUseCase {
public:
    explicit GetOrganizationSettingsUseCase(std::shared_ptr<OrganizationsRepository> repository)
        : m_repository(std::move(repository)) {}
    // Takes an address and not an id, so it can be asked about a server that is not stored yet.
    QCoro::Task<ServerSettingsEntity> call(QString baseUrl) {
        return m_repository->getOrganizationSettings(std::move(baseUrl));
    }

private:
    std::shared_ptr<OrganizationsRepository> m_repository;
};

class UpdateOrganizationMeetingUrlUseCase {
public:
    explicit UpdateOrganizationMeetingUrlUseCase(
        std::shared_ptr<OrganizationsRepository> repository)
        : m_repository(std::move(repository)) {}
    // An absent address is passed on as such, not skipped, so the repository still gets the call.
    QCoro::Task<> call(qint64 organizationId, std::optional<QString> meetingUrl) {
        return m_repository->updateMeetingUrl(organizationId, std::move(meetingUrl));
    }

private:
    std::shared_ptr<OrganizationsRepository> m_repository;
};

class UpdateStreamSettingsUseCase {
public:
    explicit UpdateStreamSettingsUseCase(std::shared_ptr<OrganizationsRepository> repository)
        : m_repository(std::move(repository)) {}
    // Both limits go on in one call, absent ones included; keep their order, since swapping them
    // would still compile.
    QCoro::Task<> call(qint64 organizationId, std::optional<qint64> nameLimit,
                       std::optional<qint64> descriptionLimit) {
        return m_repository->updateStreamSettings(organizationId, nameLimit, descriptionLimit);
    }

private:
    std::shared_ptr<OrganizationsRepository> m_repository;
};
