/*
 * Stands between the DAO and the repository, turning database rows into DTOs. Reads, single or
 * watched, pass through toDto, and a missing row becomes an OrganizationNotFound error. The
 * remaining calls go straight to the DAO, whose task is returned as it is.
 */
#include "data/organizations/organizations_local_data_source.h"

#include "data/organizations/organizations_dao.h"

namespace {
// Filled by position, and the DTO has unreadMessages before meetingUrl, unlike the row. The two
// limits share a type, so swapping them would still compile.
OrganizationDto toDto(const Organization& row) {
    return {row.id,
            row.name,
            row.icon,
            row.baseUrl,
            row.unreadMessages,
            row.meetingUrl,
            row.maxStreamNameLength,
            row.maxStreamDescriptionLength};
}

QList<OrganizationDto> toDtos(const QList<Organization>& rows) {
    QList<OrganizationDto> out;
    out.reserve(rows.size());
    for (const Organization& row : rows) out.append(toDto(row));
    return out;
}
}  // namespace

OrganizationsLocalDataSource::OrganizationsLocalDataSource(std::shared_ptr<OrganizationsDao> dao)
    : m_dao(std::move(dao)) {}

QCoro::Task<QList<OrganizationDto>> OrganizationsLocalDataSource::getAllOrganizations() {
    co_return toDtos(co_await m_dao->getAllOrganizations());
}

QueryStream<QList<OrganizationDto>> OrganizationsLocalDataSource::watchOrganizations() {
    // Each list the DAO's stream delivers is converted on its way to the subscriber.
    return m_dao->watchAllOrganizations().map(&toDtos);
}

QCoro::Task<OrganizationDto> OrganizationsLocalDataSource::getOrganizationById(qint64 id) {
    const auto row = co_await m_dao->getOrganizationById(id);
    // The DAO answers a missing id with an empty optional; from here upwards it is an exception,
    // so callers get a DTO or an error.
    if (!row) throw OrganizationNotFound();
    co_return toDto(*row);
}

QCoro::Task<std::optional<qint64>> OrganizationsLocalDataSource::getOrganizationIdByBaseUrl(
    QString baseUrl) {
    return m_dao->getOrganizationIdByBaseUrl(std::move(baseUrl));
}

QCoro::Task<std::optional<qint64>> OrganizationsLocalDataSource::getOrganizationIdByComparableUrl(
    QString url) {
    return m_dao->getOrganizationIdByComparableUrl(std::move(url));
}

QCoro::Task<OrganizationDto> OrganizationsLocalDataSource::addOrganization(
    OrganizationRequestDto request) {
    // The request's fields are not moved from, because the answer below is built from them again.
    const qint64 id = co_await m_dao->insertOrganization(request.name, request.icon,
                                                         request.baseUrl, request.unreadMessages);
    co_return OrganizationDto{
        id,           request.name, request.icon, request.baseUrl, request.unreadMessages,
        std::nullopt, std::nullopt, std::nullopt};
}

QCoro::Task<> OrganizationsLocalDataSource::removeOrganization(qint64 id) {
    return m_dao->deleteOrganizationById(id);
}

QCoro::Task<> OrganizationsLocalDataSource::updateMeetingUrl(qint64 organizationId,
                                                             std::optional<QString> meetingUrl) {
    return m_dao->updateMeetingUrl(organizationId, std::move(meetingUrl));
}

QCoro::Task<> OrganizationsLocalDataSource::updateStreamSettings(
    qint64 organizationId, std::optional<qint64> nameLimit,
    std::optional<qint64> descriptionLimit) {
    return m_dao->updateStreamSettings(organizationId, nameLimit, descriptionLimit);
}
