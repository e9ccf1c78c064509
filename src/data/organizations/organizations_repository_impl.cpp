/*
 * Implements the domain's organizations repository over two sources: the local one for everything
 * stored and the remote one for a server's public settings. Requests are turned into DTOs on the
 * way in and results into entities on the way out. Errors are not caught here, so what a source
 * throws goes on to the caller.
 */
#include "data/organizations/organizations_repository_impl.h"

#include "data/database/query_value_stream.h"
#include "data/organizations/organizations_data_source.h"
#include "data/organizations/organizations_local_data_source.h"

namespace {
// Keeps the order of the list, and with it the order by id that the DAO gives.
QList<OrganizationEntity> toEntities(const QList<OrganizationDto>& dtos) {
    QList<OrganizationEntity> out;
    out.reserve(dtos.size());
    for (const OrganizationDto& dto : dtos) out.append(dto.toEntity());
    return out;
}
}  // namespace

OrganizationsRepositoryImpl::OrganizationsRepositoryImpl(
    std::shared_ptr<OrganizationsLocalDataSource> local,
    std::shared_ptr<OrganizationsDataSource> remote)
    : m_local(std::move(local)), m_remote(std::move(remote)) {}

QCoro::Task<OrganizationEntity> OrganizationsRepositoryImpl::addOrganization(
    OrganizationRequestEntity request) {
    // The parentheses make toEntity run on the awaited DTO; without them it would be looked up on
    // the task.
    co_return (co_await m_local->addOrganization(OrganizationRequestDto::fromEntity(request)))
        .toEntity();
}

QCoro::Task<> OrganizationsRepositoryImpl::removeOrganization(qint64 id) {
    return m_local->removeOrganization(id);
}

QCoro::Task<QList<OrganizationEntity>> OrganizationsRepositoryImpl::getAllOrganizations() {
    co_return toEntities(co_await m_local->getAllOrganizations());
}

ValueStream<QList<OrganizationEntity>> OrganizationsRepositoryImpl::watchOrganizations() {
    // Conversion happens while it is still a query stream; the wrapper then gives the domain a
    // stream type that does not come from the database layer.
    return toValueStream(m_local->watchOrganizations().map(&toEntities));
}

QCoro::Task<OrganizationEntity> OrganizationsRepositoryImpl::getOrganizationById(qint64 id) {
    // An unknown id ends in the OrganizationNotFound thrown by the local source.
    co_return (co_await m_local->getOrganizationById(id)).toEntity();
}

QCoro::Task<std::optional<qint64>> OrganizationsRepositoryImpl::getOrganizationIdByComparableUrl(
    QString url) {
    return m_local->getOrganizationIdByComparableUrl(std::move(url));
}

// Asks the server at the given address and stores nothing; adding the organization is a separate
// call to addOrganization.
QCoro::Task<ServerSettingsEntity> OrganizationsRepositoryImpl::getOrganizationSettings(
    QString baseUrl) {
    co_return (co_await m_remote->getOrganizationSettings(std::move(baseUrl))).toEntity();
}

QCoro::Task<> OrganizationsRepositoryImpl::updateMeetingUrl(qint64 organizationId,
                                                            std::optional<QString> meetingUrl) {
    return m_local->updateMeetingUrl(organizationId, std::move(meetingUrl));
}

// Replaces both limits at once, so an empty optional overwrites the earlier limit rather than
// keeping it.
QCoro::Task<> OrganizationsRepositoryImpl::updateStreamSettings(
    qint64 organizationId, std::optional<qint64> nameLimit,
    std::optional<qint64> descriptionLimit) {
    return m_local->updateStreamSettings(organizationId, nameLimit, descriptionLimit);
}
