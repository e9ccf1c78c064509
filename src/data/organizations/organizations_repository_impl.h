/*
 * Declares the repository that joins stored organizations with the settings read from a server.
 * Callers work with entities and the OrganizationsRepository interface, while DTOs stay behind it.
 */
#pragma once

#include <memory>

#include "domain/organizations/organizations_repository.h"

/* Forward declarations are enough because the class holds just shared pointers; the source file
   includes the full types. */
class OrganizationsLocalDataSource;
class OrganizationsDataSource;

class OrganizationsRepositoryImpl : public OrganizationsRepository {
public:
    OrganizationsRepositoryImpl(std::shared_ptr<OrganizationsLocalDataSource> local,
                                std::shared_ptr<OrganizationsDataSource> remote);

    QCoro::Task<OrganizationEntity> addOrganization(OrganizationRequestEntity request) override;
    QCoro::Task<> removeOrganization(qint64 id) override;
    QCoro::Task<QList<OrganizationEntity>> getAllOrganizations() override;
    ValueStream<QList<OrganizationEntity>> watchOrganizations() override;
    QCoro::Task<OrganizationEntity> getOrganizationById(qint64 id) override;
    QCoro::Task<std::optional<qint64>> getOrganizationIdByComparableUrl(QString url) override;
    QCoro::Task<ServerSettingsEntity> getOrganizationSettings(QString baseUrl) override;
    QCoro::Task<> updateMeetingUrl(qint64 organizationId,
                                   std::optional<QString> meetingUrl) override;
    QCoro::Task<> updateStreamSettings(qint64 organizationId, std::optional<qint64> nameLimit,
                                       std::optional<qint64> descriptionLimit) override;

private:
    /* Serves every method but getOrganizationSettings. Both sources are shared with whoever else
       holds them, and the methods use them without a null check. */
    std::shared_ptr<OrganizationsLocalDataSource> m_local;
    std::shared_ptr<OrganizationsDataSource> m_remote;
};
