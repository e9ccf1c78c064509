/*
 * Declares the asynchronous interface to the stored organizations and to the settings a server
 * publishes. Most operations are awaited once, while the watch hands out a stream of lists.
 */
#pragma once

#include <QList>

#include <QCoroTask>

#include <optional>

#include "domain/common/value_stream.h"
#include "domain/organizations/entities/organization_entity.h"
#include "domain/organizations/entities/server_settings_entity.h"

class OrganizationsRepository {
public:
    virtual ~OrganizationsRepository() = default;
    virtual QCoro::Task<OrganizationEntity> addOrganization(OrganizationRequestEntity request) = 0;
    virtual QCoro::Task<> removeOrganization(qint64 id) = 0;
    virtual QCoro::Task<QList<OrganizationEntity>> getAllOrganizations() = 0;
    virtual ValueStream<QList<OrganizationEntity>> watchOrganizations() = 0;
    /* The result has no empty form, unlike the lookup by address below, whose optional can say
       that nothing was found. */
    virtual QCoro::Task<OrganizationEntity> getOrganizationById(qint64 id) = 0;
    virtual QCoro::Task<std::optional<qint64>> getOrganizationIdByComparableUrl(QString url) = 0;
    virtual QCoro::Task<ServerSettingsEntity> getOrganizationSettings(QString baseUrl) = 0;
    virtual QCoro::Task<> updateMeetingUrl(qint64 organizationId,
                                           std::optional<QString> meetingUrl) = 0;
    /* Both limits have the same type, so the compiler will not notice if they are swapped: the
       name comes first. */
    virtual QCoro::Task<> updateStreamSettings(qint64 organizationId,
                                               std::optional<qint64> nameLimit,
                                               std::optional<qint64> descriptionLimit) = 0;
};
