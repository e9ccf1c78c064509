/*
 * Checks how organizations are stored, found by address, watched and removed, using a real SQLite
 * file, and how server settings are fetched from a fake server. Tests that need storage build
 * their own Store and start with an empty database. Some steps go through the use cases and others
 * straight to the DAO or to SQL, which sets up or inspects state that the use cases do not show.
 * Two notions of "same address" appear: the DAO's lookup, which ignores a single closing slash,
 * and the looser lookup by URL, which also evens out case, default ports and paths.
 */
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "await_task.h"
#include "core/http/http_error.h"
#include "data/database/app_database.h"
#include "data/database/sql.h"
#include "data/organizations/organizations_dao.h"
#include "data/organizations/organizations_data_source.h"
#include "data/organizations/organizations_local_data_source.h"
#include "data/organizations/organizations_repository_impl.h"
#include "domain/organizations/entities/not_an_organization_error.h"
#include "domain/organizations/organizations_use_cases.h"
#include "fake_chat_server.h"
#include "test_registry.h"

using namespace std::chrono_literals;
using test_support::await;

namespace {
// The whole store over a real database file and the fake server.
struct Store {
    // Declared first because the database path is built from it. It is also destroyed last, so the
    // directory is removed after the members that use the file are gone.
    QTemporaryDir dir;
    std::shared_ptr<AppDatabase> database =
        std::make_shared<AppDatabase>(dir.filePath("app_database.sqlite"));
    std::shared_ptr<OrganizationsDao> dao = std::make_shared<OrganizationsDao>(database);
    // The 500 ms are the limit for the settings request; serverSettingsWithoutCredentials() relies
    // on it by delaying an answer for 1500 ms.
    std::shared_ptr<OrganizationsRepositoryImpl> repository =
        std::make_shared<OrganizationsRepositoryImpl>(
            std::make_shared<OrganizationsLocalDataSource>(dao),
            std::make_shared<OrganizationsDataSource>(500ms));

    // Not a pure insert: an address that is already stored updates its row and returns the
    // existing id.
    qint64 add(const QString& baseUrl, const QString& name = "Org") {
        return await(dao->insertOrganization(name, "/icon.png", baseUrl, {}));
    }
    // Dereferences the result unchecked, so the id must exist. To ask about a row that may be
    // gone, call getOrganizationById() directly, as removalTakesDependentRows() does.
    Organization row(qint64 id) { return *await(dao->getOrganizationById(id)); }
    qint64 count(const QString& table, qint64 organizationId) {
        return await(database->run([table, organizationId](QSqlDatabase& db) {
            // A placeholder can stand for a value but not for a table name, so the name is joined
            // into the text and only the id is bound.
            QSqlQuery query =
                execSql(db, "SELECT COUNT(*) FROM " + table + " WHERE organization_id = ?;",
                        {organizationId});
            // The query starts before its first row, so next() is needed before value(). COUNT(*)
            // yields one row even when nothing matches.
            query.next();
            return query.value(0).toLongLong();
        }));
    }
};
}  // namespace

class OrganizationsStoreTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void insertOrUpdateByAddress() {
        Store store;
        const qint64 id = store.add("https://a.example.com/", "First");
        QCOMPARE(store.row(id).baseUrl, QStringLiteral("https://a.example.com"));
        // The meeting address and the limits are filled in first, so that the second insert can
        // show which of them survive it.
        await(store.dao->updateMeetingUrl(id, QString("https://meet.a.example.com")));
        await(store.dao->updateStreamSettings(id, 20, 256));
        QCOMPARE(store.row(id).maxStreamNameLength, 20);
        QCOMPARE(store.row(id).maxStreamDescriptionLength, 256);

        // The same address again, with or without "/": the same row, meeting kept, limits cleared.
        QCOMPARE(store.add("https://a.example.com", "Renamed"), id);
        QCOMPARE(store.add("https://a.example.com/", "Renamed"), id);
        const Organization updated = store.row(id);
        QCOMPARE(updated.name, QStringLiteral("Renamed"));
        QCOMPARE(updated.meetingUrl, QString("https://meet.a.example.com"));
        QVERIFY(!updated.maxStreamNameLength && !updated.maxStreamDescriptionLength);

        const qint64 other = store.add("https://b.example.com//");
        QVERIFY(other != id);
        QCOMPARE(store.row(other).baseUrl, QStringLiteral("https://b.example.com/"));
        QCOMPARE(await(store.dao->getOrganizationIdByBaseUrl("https://b.example.com//")), other);
        QCOMPARE(await(store.dao->getOrganizationIdByBaseUrl("https://B.example.com/")),
                 std::nullopt);

        // An empty optional clears the column; it does not mean "leave unchanged".
        await(store.dao->updateMeetingUrl(id, std::nullopt));
        QVERIFY(!store.row(id).meetingUrl);
    }

    // The returned entity reflects the request, combined with the id of the existing row and the
    // shortened address. The row already has a meeting address, yet the entity comes back without
    // one.
    void addOrganizationAnswersWithTheRequest() {
        Store store;
        const qint64 id = store.add("https://a.example.com");
        await(store.dao->updateMeetingUrl(id, QString("https://meet.a.example.com")));
        AddOrganizationUseCase add(store.repository);
        const OrganizationEntity entity =
            await(add.call({"Acme", "/logo.png", "https://a.example.com/", {4, 2}}));
        QCOMPARE(entity.id, id);
        QCOMPARE(entity.baseUrl, QStringLiteral("https://a.example.com"));
        QVERIFY(!entity.meetingUrl);
        // The unread ids keep the order given, 4 before 2, both in the entity and in the stored
        // row.
        QCOMPARE(entity.unreadMessages.values(), (QList<qint64>{4, 2}));
        QCOMPARE(store.row(id).unreadMessages.values(), (QList<qint64>{4, 2}));
        // Joins the shortened base address and the icon path; an uncut slash would have doubled
        // the one before "logo.png".
        QCOMPARE(entity.imageUrl(), QStringLiteral("https://a.example.com/logo.png"));
    }

    void comparableAddresses_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("found");
        QTest::newRow("case, default port and path")
            << "https://chat.example.com"
            << "HTTPS://Chat.Example.COM:443/api/v1" << true;
        // Without a scheme the text still has to match the https address.
        QTest::newRow("bare host") << "https://chat.example.com"
                                   << "chat.example.com" << true;
        QTest::newRow("http keeps 8080") << "http://chat.example.com:8080"
                                         << "http://chat.example.com:8080/x" << true;
        // A port other than the scheme's default is part of the address, so 8080 does not match an
        // address stored without a port.
        QTest::newRow("8080 is not 80") << "http://chat.example.com"
                                        << "http://chat.example.com:8080" << false;
        QTest::newRow("http drops 80") << "http://chat.example.com"
                                       << "http://chat.example.com:80/" << true;
        QTest::newRow("scheme counts") << "https://chat.example.com"
                                       << "http://chat.example.com" << false;
        // Blank input finds nothing, although the store holds two organizations at that moment.
        QTest::newRow("blank") << "https://chat.example.com"
                               << "   " << false;
        QTest::newRow("user info dropped") << "https://chat.example.com"
                                           << "https://me@chat.example.com/" << true;
    }

    void comparableAddresses() {
        QFETCH(QString, stored);
        QFETCH(QString, query);
        QFETCH(bool, found);
        Store store;
        // A second organization comes first in the table, so a lookup that merely returns the
        // first row would give the wrong id.
        store.add("https://other.example.com");
        const qint64 id = store.add(stored);
        GetOrganizationIdByUrlUseCase lookup(store.repository);
        QCOMPARE(await(lookup.call(query)), found ? std::optional<qint64>(id) : std::nullopt);
    }

    void imageUrl_data() {
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("expected");
        QTest::newRow("absolute https") << "https://cdn.example.com/i.png"
                                        << "https://cdn.example.com/i.png";
        QTest::newRow("path") << "/static/i.png"
                              << "https://a.example.com/static/i.png";
        QTest::newRow("plain http is appended") << "http://cdn/i.png"
                                                << "https://a.example.comhttp://cdn/i.png";
    }

    void imageUrl() {
        QFETCH(QString, icon);
        QFETCH(QString, expected);
        OrganizationEntity entity;
        entity.baseUrl = "https://a.example.com";
        entity.icon = icon;
        QCOMPARE(entity.imageUrl(), expected);
    }

    void watchDeliversEveryChange() {
        Store store;
        QObject context;
        QList<QList<qint64>> seen;
        WatchOrganizationsUseCase watch(store.repository);
        watch.call().listen(&context, [&](const QList<OrganizationEntity>& organizations) {
            QList<qint64> ids;
            for (const auto& organization : organizations) ids << organization.id;
            seen << ids;
        });
        // Waits for the initial, still empty list before anything is added. Without this the first
        // delivery could already contain a, and the check of seen.first() at the end would fail.
        QTRY_COMPARE(seen.size(), 1);
        const qint64 a = store.add("https://a.example.com");
        // Deliveries arrive through the event loop, so the macro keeps it running until the value
        // fits. Comparing the last list, not the number of lists, allows a change to be delivered
        // more than once.
        QTRY_COMPARE(seen.last(), QList<qint64>{a});
        const qint64 b = store.add("https://b.example.com");
        QTRY_COMPARE(seen.last(), (QList<qint64>{a, b}));
        await(RemoveOrganizationUseCase(store.repository).call(a));
        QTRY_COMPARE(seen.last(), QList<qint64>{b});
        // Removing a must leave the data of b as it was, not just its id in the list.
        QCOMPARE(store.row(b).baseUrl, QStringLiteral("https://b.example.com"));
        QCOMPARE(seen.first(), QList<qint64>{});
    }

    // Removing an organization takes its folders, folder items and pins with it, and nothing
    // of the others.
    void removalTakesDependentRows() {
        Store store;
        const qint64 a = store.add("https://a.example.com");
        const qint64 b = store.add("https://b.example.com");
        await(store.database->run([a, b](QSqlDatabase& db) {
            for (qint64 org : {a, b}) {
                // Builds ids that differ per organization: for id 1 the folder is "f1", its item
                // "f1_5" and its pin "f1_i". The folder is inserted before the two rows that name
                // it.
                const QString f = QString("f%1").arg(org);
                execSql(db,
                        "INSERT INTO folders (uuid, title, system_type, organization_id) VALUES "
                        "(?, 'W', 'created', ?);",
                        {f, org});
                execSql(db,
                        "INSERT INTO folder_items (uuid, folder_uuid, organization_id, chat_id) "
                        "VALUES (?, ?, ?, 5);",
                        {f + "_5", f, org});
                execSql(db,
                        "INSERT INTO pinned_chats (uuid, folder_uuid, chat_id, organization_id) "
                        "VALUES (?, ?, 5, ?);",
                        {f + "_i", f, org});
            }
        }));
        // One call for the organization is all the test makes; the rows in the other three tables
        // have to disappear as a result of it.
        await(store.dao->deleteOrganizationById(a));
        for (const char* table : {"folders", "folder_items", "pinned_chats"}) {
            // Each table received one row per organization, so 0 and 1 show that the removal
            // reached every table and stopped at a.
            QCOMPARE(store.count(table, a), qint64(0));
            QCOMPARE(store.count(table, b), qint64(1));
        }
        QVERIFY(!await(store.dao->getOrganizationById(a)));
    }

    // The store is empty, so the id 42 cannot exist. The use case has to report that with its own
    // error type and this exact text, not with an empty result.
    void missingOrganizationIsReported() {
        Store store;
        try {
            await(GetOrganizationByIdUseCase(store.repository).call(42));
            QFAIL("no error");
        } catch (const OrganizationNotFound& error) {
            QCOMPARE(QString(error.what()), QStringLiteral("Organization not found"));
        }
    }

    void serverSettingsWithoutCredentials() {
        Store store;
        FakeChatServer server;
        server.on("GET", "/api/v1/server_settings",
                  FakeResponse::success({{"realm_name", "Acme"},
                                         {"realm_uri", server.baseUrl()},
                                         {"realm_icon", "/icon.png"},
                                         {"zulip_version", "9.0"},
                                         {"external_authentication_methods", QJsonArray{}}}));
        const auto settings =
            await(GetOrganizationSettingsUseCase(store.repository).call(server.baseUrl()));
        QCOMPARE(settings.realmName, QStringLiteral("Acme"));
        const auto received = server.lastRequest();
        // The request goes to an address that need not belong to a stored organization, so it must
        // carry neither a login nor a cookie.
        QVERIFY(!received.hasHeader("authorization"));
        QVERIFY(!received.hasHeader("cookie"));

        // A server that never answers fails within the time-out instead of hanging.
        FakeResponse silent = FakeResponse::success();
        // Three times the 500 ms limit set in Store, so the client gives up well before the answer
        // is sent. Registering the same route again has to replace the first answer for this to
        // work.
        silent.delayMs = 1500;
        server.on("GET", "/api/v1/server_settings", silent);
        try {
            await(store.repository->getOrganizationSettings(server.baseUrl()));
            QFAIL("no error");
        } catch (const HttpError& error) {
            QCOMPARE(error.kind(), HttpError::Kind::receiveTimeout);
        }
    }

    // What reaches the sign-in when the address does not answer with an organization's
    // settings: each failure keeps its own type so the sign-in can tell them apart.
    void serverSettingsFailures_data() {
        // The second column is a label, not a message from the code: serverSettingsFailures()
        // builds the same wording from the type of the error it catches.
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("failure");
        QTest::newRow("not found") << FakeResponse::error(404, "Not found") << "http 404";
        // The body is a valid JSON object, so this row shows that the status is judged before the
        // content.
        QTest::newRow("server error") << FakeResponse::json(QJsonObject{}, 502) << "http 502";
        // The status is fine and the body is valid JSON, but settings must be an object; an array
        // is therefore reported as a format error and not as an HTTP one.
        QTest::newRow("array body") << FakeResponse::json(QJsonArray{1}) << "json: expected object";
        FakeResponse page;
        page.body = "<html><body>Welcome</body></html>";
        page.contentType = "text/html";
        QTest::newRow("web page") << page << "json: expected a JSON document";
        // A proper settings object without realm_name, realm_uri and realm_icon, which the
        // successful test supplies. It gets an error type of its own because the server works but
        // is no organization itself.
        QTest::newRow("root of a server hosting several organizations")
            << FakeResponse::success({{"zulip_version", "9.0"},
                                      {"realm_web_public_access_enabled", false},
                                      {"external_authentication_methods", QJsonArray{}}})
            << "not an organization";
    }

    // Turns whichever known error arrives into a short text, so one comparison at the end checks
    // both its type and its detail. An error of another type is not caught here.
    void serverSettingsFailures() {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, failure);
        Store store;
        FakeChatServer server;
        server.on("GET", "/api/v1/server_settings", answer);
        QString seen;
        try {
            await(GetOrganizationSettingsUseCase(store.repository).call(server.baseUrl()));
            // Overwritten by nothing if the call succeeds, so a missing failure shows up as "no
            // error" in the comparison.
            seen = "no error";
        } catch (const HttpError& error) {
            // Only a bad response has a meaningful status. Other kinds are shown by name, so a
            // time-out cannot pass for an expected "http 404".
            seen = error.kind() == HttpError::Kind::badResponse
                       ? QStringLiteral("http %1").arg(error.status())
                       : kindName(error.kind());
        } catch (const JsonFormatError& error) {
            seen = "json: expected " + error.expected();
        } catch (const NotAnOrganizationError&) {
            seen = "not an organization";
        }
        QCOMPARE(seen, failure);
    }
};

CORVALUND_TEST(OrganizationsStoreTest)
#include "organizations_store_test.moc"
