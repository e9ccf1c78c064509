#pragma once

#include <QList>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

#include "data/database/query_stream.h"
#include "data/organizations/organization_row.h"

class AppDatabase;

// The `organizations` table.
class OrganizationsDao {
public:
    explicit OrganizationsDao(std::shared_ptr<AppDatabase> database);

    QCoro::Task<QList<Organization>> getAllOrganizations();
    // The list now and after every change of the table.
    QueryStream<QList<Organization>> watchAllOrganizations();
    QCoro::Task<std::optional<Organization>> getOrganizationById(qint64 id);
    // Exact look-up of the stored form of the address (one trailing "/" removed).
    QCoro::Task<std::optional<qint64>> getOrganizationIdByBaseUrl(QString baseUrl);
    // Look-up by scheme, host and non-default port, in lower case; the lowest id wins.
    QCoro::Task<std::optional<qint64>> getOrganizationIdByComparableUrl(QString url);
    // Insert, or update the row with the same stored address (keeping its id and meeting
    // address, clearing the channel limits); gives the row's id.
    QCoro::Task<qint64> insertOrganization(QString name, QString icon, QString baseUrl,
                                           OrderedIdSet unreadMessages);
    QCoro::Task<> updateMeetingUrl(qint64 organizationId, std::optional<QString> meetingUrl);
    QCoro::Task<> updateStreamSettings(qint64 organizationId, std::optional<qint64> nameLimit,
                                       std::optional<qint64> descriptionLimit);
    // Removes the organization and, in the same transaction, its folders, folder items and
    // pinned chats.
    QCoro::Task<> deleteOrganizationById(qint64 id);

    // The stored form of an address: one trailing "/" removed.
    static QString storedBaseUrl(const QString& baseUrl);
    // Scheme "://" host [":" port], lower case, default ports left out; none for blank input.
    static std::optional<QString> comparableUrl(const QString& url);

private:
    std::shared_ptr<AppDatabase> m_database;
};
