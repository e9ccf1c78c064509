/*
 * Gives the chat creation tests a complete client side that talks to a fake server, and builders
 * for the records that server lists. Constructing a ChatCreationWorld selects the server, stores
 * an organization, builds the repositories over one shared HTTP client and registers the routes.
 * Tests then fill the user, presence and message containers; the route handlers read them under
 * the mutex at request time, so data added after construction is served too. Selecting the
 * organization changes a static setting, so only one world should exist at a time.
 */
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>
#include <mutex>

#include "await_task.h"
#include "core/config/app_constants.h"
#include "core/http/http_client.h"
#include "core/http_interceptors/enum_interceptor.h"
#include "data/channels/data_sources/channels_remote_data_source_impl.h"
#include "data/channels/repositories/channels_repository_impl.h"
#include "data/database/app_database.h"
#include "data/messages/data_sources/messages_data_source_impl.h"
#include "data/messages/repositories/messages_repository_impl.h"
#include "data/organizations/organizations_dao.h"
#include "data/organizations/organizations_local_data_source.h"
#include "data/users/data_sources/users_remote_data_source_impl.h"
#include "data/users/repositories/users_repository_impl.h"
#include "fake_chat_server.h"
#include "server_records.h"
#include "test_environment.h"

// A user as the server lists it: user <id>, "u<id>@example.com".
inline QJsonObject serverUser(qint64 id, const QString& name, bool active = true) {
    // Passing the address as a QString third argument selects the overload that takes an e-mail,
    // so this is not a recursive call.
    return serverUser(id, name, QStringLiteral("u%1@example.com").arg(id), active);
}

// A direct message to `recipients` (ids), from `sender`; unread unless flagged read.
inline QJsonObject serverDirectMessage(qint64 id, qint64 sender, const QList<qint64>& recipients,
                                       bool read = false, const QString& content = {}) {
    QJsonArray people;
    for (qint64 person : recipients)
        people.append(QJsonObject{{"id", person},
                                  {"email", QStringLiteral("u%1@example.com").arg(person)},
                                  {"full_name", QStringLiteral("User %1").arg(person)},
                                  {"is_mirror_dummy", false}});
    // The timestamp grows with the id, so message 5 is one second later than message 4. The
    // recipient_id depends only on how many recipients there are: any two-person list gets 3002,
    // so conversations differ by display_recipient, not by this number. Empty content is replaced
    // by "m" and the id, such as "m5".
    return QJsonObject{{"id", id},
                       {"is_me_message", false},
                       {"avatar_url", QJsonValue::Null},
                       {"content", content.isEmpty() ? QStringLiteral("m%1").arg(id) : content},
                       {"sender_id", sender},
                       {"sender_full_name", QStringLiteral("User %1").arg(sender)},
                       {"sender_email", QStringLiteral("u%1@example.com").arg(sender)},
                       {"display_recipient", people},
                       {"type", "private"},
                       {"subject", ""},
                       {"timestamp", 1700000000 + id},
                       {"reactions", QJsonArray{}},
                       {"recipient_id", 3000 + recipients.size()},
                       {"flags", read ? QJsonArray{"read"} : QJsonArray{}}};
}

// The creation dialogs' state holders over the real road: use cases, repositories, REST
// clients and HTTP over loopback to a fake server holding users, presences and messages; the
// organizations in a SQLite file.
struct ChatCreationWorld {
    TestEnvironment env;
    FakeChatServer server;
    // Declared before the database because members are initialised in order and the path is needed
    // just below; on destruction the directory goes after the world's database pointers.
    QTemporaryDir dir;
    std::shared_ptr<AppDatabase> database =
        std::make_shared<AppDatabase>(dir.filePath("app_database.sqlite"));
    std::shared_ptr<OrganizationsDao> organizations = std::make_shared<OrganizationsDao>(database);
    // Empty until the constructor body runs; the client and everything built on it need the
    // server's address first.
    std::shared_ptr<HttpClient> http;
    std::shared_ptr<UsersRepositoryImpl> users;
    std::shared_ptr<MessagesRepositoryImpl> messages;
    std::shared_ptr<ChannelsRepositoryImpl> channels;
    qint64 organizationId = 0;

    // Guards the three containers below. setPresence() and the handlers take it themselves; a test
    // that edits the users or messages while a request may be running has to lock it too. It is
    // not recursive, so do not call setPresence() while holding it.
    mutable std::mutex mutex;
    QJsonArray serverUsers;
    QJsonObject presences;  // by e-mail: {"aggregated": {"status", "timestamp"}}
    QJsonArray serverMessages;

    ChatCreationWorld() {
        env.selectServer(server.baseUrl());
        // Awaited here because the generated id is needed on the next line.
        organizationId = test_support::await(organizations->insertOrganization(
            QStringLiteral("Org"), QStringLiteral("/icon.png"), server.baseUrl(), {}));
        AppConstants::selectedOrganizationId = organizationId;
        HttpClientOptions options;
        // The client's base already contains /api/v1, whereas routes on the fake server are
        // registered with the full path.
        options.baseUrl = server.baseUrl() + "/api/v1";
        http = std::make_shared<HttpClient>(options);
        http->addInterceptor(std::make_shared<EnumInterceptor>());
        users = std::make_shared<UsersRepositoryImpl>(
            std::make_shared<UsersRemoteDataSourceImpl>(http));
        messages = std::make_shared<MessagesRepositoryImpl>(
            std::make_shared<MessagesDataSourceImpl>(http),
            std::make_shared<UsersRemoteDataSourceImpl>(http),
            std::make_shared<OrganizationsLocalDataSource>(organizations));
        channels = std::make_shared<ChannelsRepositoryImpl>(
            std::make_shared<ChannelsRemoteDataSourceImpl>(http));
        serve();
    }

    // Clears the static selection so that the next test does not start with an organization from a
    // deleted database.
    ~ChatCreationWorld() { AppConstants::selectedOrganizationId.reset(); }

    void setPresence(qint64 userId, const QString& status, qint64 timestamp = 1700000000) {
        std::lock_guard lock(mutex);
        presences.insert(QStringLiteral("u%1@example.com").arg(userId),
                         QJsonObject{{"aggregated", QJsonObject{{"client", "website"},
                                                                {"status", status},
                                                                {"timestamp", timestamp}}}});
    }

    // Takes the full path, such as "/api/v1/users", the same form serve() uses.
    void fail(const QString& method, const QString& path) {
        server.on(method, path, FakeResponse::error(500, "down"));
    }

private:
    void serve() {
        server.on("GET", "/api/v1/users", [this](const RecordedRequest& request) {
            std::lock_guard lock(mutex);
            const QString wanted = request.queryValue(QStringLiteral("user_ids"));
            QJsonArray listed;
            for (const QJsonValue& user : std::as_const(serverUsers)) {
                const QString id = QString::number(user[QStringLiteral("user_id")].toInteger());
                // Splitting "[1,12]" at brackets and commas gives "", "1", "12" and "", and whole
                // pieces are compared, so id 2 does not match 12. No parameter lists everyone,
                // "[]" lists nobody, and unknown ids are skipped without an error. A space after a
                // comma would become part of the piece and prevent a match.
                if (wanted.isEmpty() || wanted.split(QRegularExpression("[\\[\\],]")).contains(id))
                    listed.append(user);
            }
            return FakeResponse::success({{"members", listed}});
        });
        // Returns every stored presence with a fixed server time, so a presence's age does not
        // depend on when the test runs.
        server.on("GET", "/api/v1/realm/presence", [this](const RecordedRequest&) {
            std::lock_guard lock(mutex);
            return FakeResponse::success(
                {{"presences", presences}, {"server_timestamp", 1700000000.5}});
        });
        // Only message_ids narrows the result; any other query parameter is ignored, and without
        // it all messages come back in the order they were added.
        server.on("GET", "/api/v1/messages", [this](const RecordedRequest& request) {
            std::lock_guard lock(mutex);
            const QString ids = request.queryValue(QStringLiteral("message_ids"));
            QJsonArray listed;
            for (const QJsonValue& message : std::as_const(serverMessages)) {
                const QString id = QString::number(message[QStringLiteral("id")].toInteger());
                if (ids.isEmpty() || ids.split(QRegularExpression("[\\[\\],]")).contains(id))
                    listed.append(message);
            }
            return messagesPage(listed);
        });
    }
};
