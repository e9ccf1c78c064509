/*
 * Reads and writes organizations through SQL run by the shared AppDatabase. Reads turn query rows
 * into Organization values through readRow, while writes pass kTable along with their work, the
 * same name the watched stream is registered under. Addresses are cut by storedBaseUrl before they
 * are stored or looked up exactly; comparableUrl gives a looser form that is used for matching and
 * is not stored. Adding and deleting take several statements and therefore run in a transaction.
 */
#include "data/organizations/organizations_dao.h"

#include <QSqlQuery>
#include <QUrl>

#include "data/database/app_database.h"
#include "data/database/sql.h"
#include "data/database/unread_messages_converter.h"

namespace {
const QString kTable = QStringLiteral("organizations");
// Ends without a semicolon because callers append their own ORDER BY or WHERE clause. Columns are
// fetched by name in readRow, so a column dropped here must be dropped there too.
const QString kSelect = QStringLiteral(
    "SELECT id, name, icon, base_url, meeting_url, unread_messages, max_stream_name_length, "
    "max_stream_description_length FROM organizations");

// The query must already stand on a row, that is, next() has returned true.
Organization readRow(const QSqlQuery& query) {
    Organization row;
    row.id = requiredInt(query, "id");
    row.name = requiredText(query, "name");
    row.icon = requiredText(query, "icon");
    row.baseUrl = requiredText(query, "base_url");
    row.meetingUrl = optionalText(query.value(QStringLiteral("meeting_url")));
    row.unreadMessages = UnreadMessagesConverter::fromSql(requiredText(query, "unread_messages"));
    row.maxStreamNameLength = optionalInt(query.value(QStringLiteral("max_stream_name_length")));
    row.maxStreamDescriptionLength =
        optionalInt(query.value(QStringLiteral("max_stream_description_length")));
    return row;
}

// The order by id is relied on by getOrganizationIdByComparableUrl, which takes the first match.
QList<Organization> selectAll(QSqlDatabase& db) {
    QSqlQuery query = execSql(db, kSelect + QStringLiteral(" ORDER BY id;"));
    QList<Organization> rows;
    while (query.next()) rows.append(readRow(query));
    return rows;
}
// Looks for the address first, then updates that row or inserts a new one. The caller must run it
// in a transaction, so that no other write comes between the look-up and the write and adds the
// same address twice. The address must already be in its stored form, as the comparison is exact.
qint64 upsertByAddress(QSqlDatabase& db, const QString& name, const QString& icon,
                       const QString& stored, const QString& unread) {
    QSqlQuery existing =
        execSql(db, QStringLiteral("SELECT id FROM organizations WHERE base_url = ?;"), {stored});
    if (existing.next()) {
        // The id is taken while the query still stands on its row; finish() then ends the read
        // before the same table is written.
        const qint64 id = existing.value(0).toLongLong();
        existing.finish();
        // The statement does not name meeting_url, so the stored value survives a repeated add,
        // while both limits go back to NULL.
        execSql(db,
                QStringLiteral("UPDATE organizations SET name = ?, icon = ?, base_url = ?, "
                               "unread_messages = ?, max_stream_name_length = NULL, "
                               "max_stream_description_length = NULL WHERE id = ?;"),
                {name, icon, stored, unread, id});
        return id;
    }
    existing.finish();
    QSqlQuery inserted =
        execSql(db,
                QStringLiteral("INSERT INTO organizations (name, icon, base_url, meeting_url, "
                               "unread_messages) VALUES (?, ?, ?, NULL, ?);"),
                {name, icon, stored, unread});
    return inserted.lastInsertId().toLongLong();
}
}  // namespace

OrganizationsDao::OrganizationsDao(std::shared_ptr<AppDatabase> database)
    : m_database(std::move(database)) {}

QString OrganizationsDao::storedBaseUrl(const QString& baseUrl) {
    return baseUrl.endsWith(QLatin1Char('/')) ? baseUrl.chopped(1) : baseUrl;
}

std::optional<QString> OrganizationsDao::comparableUrl(const QString& url) {
    const QString trimmed = url.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    QUrl parsed(trimmed, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.host().isEmpty()) {
        const bool hasScheme = trimmed.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
                               trimmed.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
        parsed = hasScheme ? QUrl() : QUrl(QStringLiteral("https://") + trimmed, QUrl::StrictMode);
    }
    // Text that still gives no host is compared as lower-case text less one trailing slash, so the
    // result is not in the scheme and host form.
    if (!parsed.isValid() || parsed.host().isEmpty()) return storedBaseUrl(trimmed).toLower();
    // An address such as "//example.com" has a host but no scheme and counts as https.
    const QString scheme =
        parsed.scheme().isEmpty() ? QStringLiteral("https") : parsed.scheme().toLower();
    QString out = scheme + QStringLiteral("://") + parsed.host().toLower();
    const int port = parsed.port();
    const bool defaultPort = port < 1 || (scheme == QLatin1String("http") && port == 80) ||
                             (scheme == QLatin1String("https") && port == 443);
    if (!defaultPort) out += QLatin1Char(':') + QString::number(port);
    return out;
}

QCoro::Task<QList<Organization>> OrganizationsDao::getAllOrganizations() {
    return m_database->run([](QSqlDatabase& db) { return selectAll(db); });
}

QueryStream<QList<Organization>> OrganizationsDao::watchAllOrganizations() {
    auto database = m_database;
    // The lambda holds the database pointer itself rather than this, so the stream can go on
    // querying after the DAO is gone.
    return QueryStream<QList<Organization>>(m_database, {kTable}, [database]() {
        return database->run([](QSqlDatabase& db) { return selectAll(db); });
    });
}

QCoro::Task<std::optional<Organization>> OrganizationsDao::getOrganizationById(qint64 id) {
    return m_database->run([id](QSqlDatabase& db) -> std::optional<Organization> {
        QSqlQuery query = execSql(db, kSelect + QStringLiteral(" WHERE id = ?;"), {id});
        if (!query.next()) return std::nullopt;
        return readRow(query);
    });
}

// Finds just the exact stored text: a difference in case or an explicit default port is a miss.
QCoro::Task<std::optional<qint64>> OrganizationsDao::getOrganizationIdByBaseUrl(QString baseUrl) {
    const QString stored = storedBaseUrl(baseUrl);
    return m_database->run([stored](QSqlDatabase& db) -> std::optional<qint64> {
        QSqlQuery query = execSql(
            db, QStringLiteral("SELECT id FROM organizations WHERE base_url = ?;"), {stored});
        if (!query.next()) return std::nullopt;
        return query.value(0).toLongLong();
    });
}

QCoro::Task<std::optional<qint64>> OrganizationsDao::getOrganizationIdByComparableUrl(QString url) {
    const auto wanted = comparableUrl(url);
    if (!wanted) co_return std::nullopt;
    // The comparable form exists in C++ alone, so all rows are loaded and compared here instead of
    // in SQL.
    const QList<Organization> rows = co_await getAllOrganizations();
    for (const Organization& row : rows) {
        if (comparableUrl(row.baseUrl) == wanted) co_return row.id;
    }
    co_return std::nullopt;
}

QCoro::Task<qint64> OrganizationsDao::insertOrganization(QString name, QString icon,
                                                         QString baseUrl,
                                                         OrderedIdSet unreadMessages) {
    const QString stored = storedBaseUrl(baseUrl);
    const QString unread = UnreadMessagesConverter::toSql(unreadMessages);
    // The address and the unread set are converted beforehand, so the transaction holds just the
    // look-up and the write.
    return m_database->transaction(
        [name, icon, stored, unread](QSqlDatabase& db) {
            return upsertByAddress(db, name, icon, stored, unread);
        },
        {kTable});
}

// An id without a row changes nothing and is not reported to the caller.
QCoro::Task<> OrganizationsDao::updateMeetingUrl(qint64 organizationId,
                                                 std::optional<QString> meetingUrl) {
    return m_database->run(
        [organizationId, meetingUrl](QSqlDatabase& db) {
            execSql(db, QStringLiteral("UPDATE organizations SET meeting_url = ? WHERE id = ?;"),
                    {sqlValue(meetingUrl), organizationId});
        },
        {kTable});
}

// Both limits are written together, so a caller that means to change one must pass the current
// value of the other.
QCoro::Task<> OrganizationsDao::updateStreamSettings(qint64 organizationId,
                                                     std::optional<qint64> nameLimit,
                                                     std::optional<qint64> descriptionLimit) {
    return m_database->run(
        [organizationId, nameLimit, descriptionLimit](QSqlDatabase& db) {
            execSql(db,
                    QStringLiteral("UPDATE organizations SET max_stream_name_length = ?, "
                                   "max_stream_description_length = ? WHERE id = ?;"),
                    {sqlValue(nameLimit), sqlValue(descriptionLimit), organizationId});
        },
        {kTable});
}

QCoro::Task<> OrganizationsDao::deleteOrganizationById(qint64 id) {
    // Foreign keys stay unenforced (rows of "no organization", id -1, are valid), so the
    // dependent rows go explicitly, together with the organization.
    return m_database->transaction(
        [id](QSqlDatabase& db) {
            // The organization's own row goes last, after the rows that refer to it. A new table
            // with an organization_id column needs an entry here and in the list of changed tables
            // below.
            for (const char* table : {"pinned_chats", "folder_items", "folders", "organizations"}) {
                const char* column = QLatin1String(table) == QLatin1String("organizations")
                                         ? "id"
                                         : "organization_id";
                // Table and column names cannot be bound as SQL parameters, so they are put into
                // the text from the fixed list above, and just the id is bound. For "folders" the
                // text is "DELETE FROM folders WHERE organization_id = ?;".
                execSql(db,
                        QStringLiteral("DELETE FROM %1 WHERE %2 = ?;")
                            .arg(QLatin1String(table), QLatin1String(column)),
                        {id});
            }
        },
        {kTable, QStringLiteral("folders"), QStringLiteral("folder_items"),
         QStringLiteral("pinned_chats")});
}
