#pragma once

#include <QList>

#include <QCoroTask>

#include <memory>
#include <optional>
#include <stdexcept>

#include "data/database/query_stream.h"
#include "data/organizations/dto/organization_dto.h"

class OrganizationsDao;

// getOrganizationById of an id that has no row.
class OrganizationNotFound : public std::runtime_error {
public:
    OrganizationNotFound() : std::runtime_error("Organization not found") {}
};

class OrganizationsLocalDataSource {
public:
    explicit OrganizationsLocalDataSource(std::shared_ptr<OrganizationsDao> dao);

    QCoro::Task<QList<OrganizationDto>> getAllOrganizations();
    QueryStream<QList<OrganizationDto>> watchOrganizations();
    QCoro::Task<OrganizationDto> getOrganizationById(qint64 id);
    QCoro::Task<std::optional<qint64>> getOrganizationIdByBaseUrl(QString baseUrl);
    QCoro::Task<std::optional<qint64>> getOrganizationIdByComparableUrl(QString url);
    // Stores the organization; the answer carries the request's values and the row's id, with
    // no meeting address and no limits, whatever the row holds.
    QCoro::Task<OrganizationDto> addOrganization(OrganizationRequestDto request);
    QCoro::Task<> removeOrganization(qint64 id);
    QCoro::Task<> updateMeetingUrl(qint64 organizationId, std::optional<QString> meetingUrl);
    QCoro::Task<> updateStreamSettings(qint64 organizationId, std::optional<qint64> nameLimit,
                                       std::optional<qint64> descriptionLimit);

private:
    std::shared_ptr<OrganizationsDao> m_dao;
};
