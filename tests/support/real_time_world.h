/*
 * Wires a database, the keyring, HTTP clients and fakes into connections and a polling hub that
 * share them. A test first adds an organization, then signs in, which stores the credential and
 * makes the fake queues accept it, and then asks for a connection or the hub. When a credential is
 * rejected, the handler given to the clients signs out and notes it in the journal. The destructor
 * signs out each address used, so nothing stays in the keyring.
 */
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QTemporaryDir>

#include <memory>

#include "await_task.h"
#include "data/database/app_database.h"
#include "data/organizations/organizations_dao.h"
#include "data/organizations/organizations_data_source.h"
#include "data/organizations/organizations_local_data_source.h"
#include "data/organizations/organizations_repository_impl.h"
#include "domain/organizations/organizations_use_cases.h"
#include "fake_chat_server.h"
#include "fake_clock.h"
#include "fake_event_queues.h"
#include "features/authentication/domain/rejected_credential_logout.h"
#include "services/emoji/server_emoji_names.h"
#include "services/real_time/multi_polling_service.h"
#include "services/real_time/per_organization_http_client_factory.h"
#include "services/real_time/real_time_connection.h"
#include "services/real_time/real_time_connection_factory.h"
#include "services/real_time/real_time_repository_factory.h"
#include "services/real_time/real_time_service.h"
#include "services/token_storage/secure_key_store.h"
#include "services/token_storage/secure_token_storage.h"
#include "services/token_storage/token_use_cases.h"
#include "test_environment.h"

// Everything a live connection stands on, real: an organizations table in a database file, the
// credentials in the session's keyring, the per-organization clients; only the clock is fake.
struct RealTimeWorld {
    // Members are built in the order declared and destroyed in reverse, and many initializers
    // below use earlier members. Keep this one first, so that it is set up before the others and
    // outlives them.
    TestEnvironment env;
    // Must stay above `database`, whose path it supplies; it is also removed only after the
    // members below have let go of the file.
    QTemporaryDir dir;
    std::shared_ptr<AppDatabase> database =
        std::make_shared<AppDatabase>(dir.filePath("app_database.sqlite"));
    std::shared_ptr<OrganizationsDao> dao = std::make_shared<OrganizationsDao>(database);
    std::shared_ptr<OrganizationsRepository> organizations =
        std::make_shared<OrganizationsRepositoryImpl>(
            std::make_shared<OrganizationsLocalDataSource>(dao),
            std::make_shared<OrganizationsDataSource>());
    // One storage serves the sign-out handler, the connection factory and the hub's use cases, so
    // what signIn saves or a sign-out deletes concerns them all.
    std::shared_ptr<TokenStorage> storage =
        std::make_shared<SecureTokenStorage>(std::make_shared<SecureKeyStore>());
    // Handed to each connection and to the hub alike, so a test controls the waiting of all of
    // them from here.
    std::shared_ptr<FakeSleeper> sleeper = std::make_shared<FakeSleeper>();
    std::shared_ptr<FakeRandom> random = std::make_shared<FakeRandom>();
    // What happened, in order, when the order across parts matters ("logout", "inactive", ...).
    std::shared_ptr<QStringList> journal = std::make_shared<QStringList>();
    // The callback captures copies of the shared pointers, not `this`, so it stays valid if the
    // clients are kept longer than this world. Handlers made by it all write to the same journal.
    std::shared_ptr<PerOrganizationHttpClientFactory> clients =
        std::make_shared<PerOrganizationHttpClientFactory>(
            nullptr,
            [storage = storage, journal = journal]() -> std::shared_ptr<RejectedCredentialHandler> {
                return std::make_shared<JournaledLogout>(storage, journal);
            });
    std::shared_ptr<RealTimeConnectionFactoryImpl> factory =
        std::make_shared<RealTimeConnectionFactoryImpl>(
            storage, clients, std::make_shared<RealTimeRepositoryFactory>());
    // Where the connections made here emit their events.
    std::shared_ptr<RealTimeService> events = std::make_shared<RealTimeService>();
    // Filled by signIn and read by the destructor. An address signed in twice is listed twice and
    // merely signed out twice.
    QStringList signedIn;

    ~RealTimeWorld() {
        // The keyring outlives the test; a later test on a reused port must find it empty.
        for (const QString& baseUrl : std::as_const(signedIn)) {
            // The try is inside the loop, so a failure at one address does not keep the others
            // from being cleared. An exception leaving a destructor would end the program.
            try {
                // Uses the plain sign-out rather than JournaledLogout, so the cleanup adds no
                // "logout" to a journal the test may still hold.
                test_support::await(
                    RejectedCredentialLogout(storage).logoutAfterRejection(baseUrl));
            } catch (...) {
            }
        }
    }

    qint64 addOrganization(const QString& baseUrl, const QString& name = "Org") {
        // Waits for the insert and returns the new row's id, which connection and row take. No
        // credential is stored here; that is signIn's part.
        return test_support::await(dao->insertOrganization(name, "/icon.png", baseUrl, {}));
    }

    void signIn(const QString& baseUrl, FakeEventQueues& queues, const QString& email,
                const QString& apiKey) {
        // Noted before the keyring is touched, so the destructor cleans up even if one of the
        // steps below throws.
        signedIn.append(baseUrl);
        // A server may get the port, and so the address, of one from an earlier test program
        // that left a web session in the keyring: it would be sent instead of this credential.
        test_support::await(storage->deleteSessionId(baseUrl));
        test_support::await(storage->deleteCsrfToken(baseUrl));
        test_support::await(storage->saveToken(baseUrl, email, apiKey));
        // The queues must accept the same pair that was just saved, or requests made with it are
        // answered with 401.
        queues.acceptBasic(email, apiKey);
    }

    // Makes a new connection at each call, with register, poll and delete use cases of its own for
    // this address, but with the shared events, sleeper and random. The address is not looked up
    // from the id, so the caller must pass the one stored for that organization. Without
    // `emojiNames` the connection is given a null pointer.
    std::shared_ptr<RealTimeConnection> connection(
        qint64 organizationId, const QString& baseUrl,
        std::shared_ptr<ServerEmojiNames> emojiNames = nullptr) {
        return std::make_shared<RealTimeConnection>(
            organizationId, baseUrl, factory->createRegisterQueueUseCase(baseUrl),
            factory->createGetEventsByQueueIdUseCase(baseUrl),
            factory->createDeleteQueueUseCase(baseUrl),
            std::make_shared<UpdateOrganizationMeetingUrlUseCase>(organizations),
            std::make_shared<UpdateStreamSettingsUseCase>(organizations), events, sleeper, random,
            std::move(emojiNames));
    }

    // The emoji names of the organizations here, fetched with their own clients.
    std::shared_ptr<ServerEmojiNames> emojiNames() {
        return std::make_shared<ServerEmojiNames>(
            std::make_shared<GetOrganizationByIdUseCase>(organizations), clients, storage);
    }

    // Unlike connection, this takes no id or address: it is given use cases that read the
    // organizations table and the stored credentials. What addOrganization and signIn have stored
    // is therefore what it finds. Its events arrive at the same `events` object as those of single
    // connections.
    std::shared_ptr<MultiPollingService> hub() {
        return std::make_shared<MultiPollingService>(
            std::make_shared<GetAllOrganizationsUseCase>(organizations),
            std::make_shared<GetTokenUseCase>(storage),
            std::make_shared<GetCsrftokenUseCase>(storage),
            std::make_shared<GetSessionIdUseCase>(storage), factory,
            std::make_shared<UpdateOrganizationMeetingUrlUseCase>(organizations),
            std::make_shared<UpdateStreamSettingsUseCase>(organizations), events, sleeper, random);
    }

    // Reads the database anew at each call, so it shows updates made meanwhile. The result is
    // dereferenced unchecked, so the id must be that of an existing row.
    Organization row(qint64 id) { return *test_support::await(dao->getOrganizationById(id)); }

    // The sign-out that follows a rejected credential, noted in the journal when it is done.
    class JournaledLogout : public RejectedCredentialHandler {
    public:
        JournaledLogout(std::shared_ptr<TokenStorage> storage, std::shared_ptr<QStringList> journal)
            : m_logout(std::move(storage)), m_journal(std::move(journal)) {}
        QCoro::Task<> logoutAfterRejection(const QString& baseUrl) override {
            // The copy lives in the coroutine's own frame, so the append after the wait does not
            // depend on this handler's member still being there.
            const auto journal = m_journal;
            co_await m_logout.logoutAfterRejection(baseUrl);
            // Reached only when the sign-out has finished without an exception, so an entry means
            // the sign-out is complete, not merely begun.
            journal->append(QStringLiteral("logout"));
        }

    private:
        RejectedCredentialLogout m_logout;
        std::shared_ptr<QStringList> m_journal;
    };
};

// A message event as the server sends it, for the message with the given id.
inline QJsonObject messageEvent(qint64 messageId, const QString& content = "<p>hello</p>") {
    // Carries no event id, as FakeEventQueues::push expects. The outer "type" is the event's kind,
    // by which queues are chosen, and the inner one is the message's kind. Only message id and
    // content vary, so events made here all belong to stream 1 and topic "test". The default-built
    // QJsonValue sends "avatar_url" as an explicit null rather than leaving the key out.
    return QJsonObject{{"type", "message"},
                       {"flags", QJsonArray{}},
                       {"message", QJsonObject{{"id", messageId},
                                               {"sender_id", 10},
                                               {"content", content},
                                               {"recipient_id", 23},
                                               {"timestamp", 1594825416},
                                               {"client", "test suite"},
                                               {"subject", "test"},
                                               {"topic_links", QJsonArray{}},
                                               {"is_me_message", false},
                                               {"reactions", QJsonArray{}},
                                               {"submessages", QJsonArray{}},
                                               {"sender_full_name", "King Hamlet"},
                                               {"sender_email", "user10@zulip.testserver"},
                                               {"display_recipient", "Denmark"},
                                               {"type", "stream"},
                                               {"stream_id", 1},
                                               {"avatar_url", QJsonValue()},
                                               {"content_type", "text/html"}}}};
}
