/*
 * Checks how one organization's HTTP client is built from a server address and the credentials
 * stored for it, and how the stacks above that client are cached. Most cases are data rows: a
 * _data slot fills the columns and the slot of the same name runs once per row. The credential
 * test stores secrets, sends one registration to a fake chat server and reads back what arrived,
 * while a second fake server plays the selected organization and must stay untouched. The
 * remaining tests need no server, since they only build objects and look at counts or options.
 */
#include <QTest>

#include "core/config/app_constants.h"
#include "core/http/http_client.h"
#include "real_time_world.h"
#include "test_registry.h"

using test_support::await;

namespace {
// Counts the event-queue stacks it builds.
class CountingRepositoryFactory : public RealTimeRepositoryFactory {
public:
    std::shared_ptr<RealTimeEventsRepository> create(
        std::shared_ptr<HttpClient> client) const override {
        // Counts before delegating to the real factory, so the stack handed out is a genuine one
        // and the number alone tells whether a cached stack was used.
        ++built;
        return RealTimeRepositoryFactory::create(std::move(client));
    }
    // Mutable because create is const in the base class and still has to count.
    mutable int built = 0;
};
}  // namespace

// The client of one organization's event queue: its own server and its own credentials,
// whatever organization is selected.
class PerOrganizationClientTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void baseAddressKeepsOnlyTheOrigin_data() {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("base");
        QTest::newRow("bare") << "https://chat.example.com"
                              << "https://chat.example.com/api/v1";
        QTest::newRow("trailing slash") << "https://chat.example.com/"
                                        << "https://chat.example.com/api/v1";
        QTest::newRow("own path and port") << "http://127.0.0.1:8080/some/path"
                                           << "http://127.0.0.1:8080/api/v1";
        QTest::newRow("query and fragment") << "https://chat.example.com/x?a=1#top"
                                            << "https://chat.example.com/api/v1";
    }
    void baseAddressKeepsOnlyTheOrigin() {
        QFETCH(QString, server);
        QFETCH(QString, base);
        QCOMPARE(PerOrganizationHttpClientFactory::composeBaseUrl(server), base);
    }

    void credentialsDecideHeadersAndPath_data() {
        // A dash and an empty string are different inputs here: the dash skips the save, while an
        // empty string is really written to the store.
        QTest::addColumn<QString>("token");    // "-": none stored
        QTest::addColumn<QString>("session");  // "-": none stored
        QTest::addColumn<QString>("csrf");     // "-": none stored
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("cookie");
        QTest::addColumn<bool>("authorization");
        QTest::addColumn<bool>("csrfHeader");
        QTest::newRow("API credential only")
            << "me@example.com:K3y"
            << "-"
            << "-"
            << "/api/v1/register" << QByteArray("django_language=ru") << true << false;
        // A stored session id moves the request from /api/v1 to /json and adds both cookies; the
        // CSRF token also travels in a header of its own.
        QTest::newRow("browser sign-in")
            << "-"
            << "S3ss"
            << "Csrf"
            << "/json/register"
            << QByteArray("django_language=ru; __Host-sessionid=S3ss; __Host-csrftoken=Csrf")
            << false << true;
        // With both kinds stored the session decides the path, yet the Authorization header is
        // still sent.
        QTest::newRow("both") << "me@example.com:K3y"
                              << "S3ss"
                              << "Csrf"
                              << "/json/register"
                              << QByteArray(
                                     "django_language=ru; __Host-sessionid=S3ss; "
                                     "__Host-csrftoken=Csrf")
                              << true << true;
        // Without a colon there is no e-mail and key to split, so the credential yields no
        // Authorization header and the request still goes out.
        QTest::newRow("credential without colon")
            << "K3y"
            << "-"
            << "-"
            << "/api/v1/register" << QByteArray("django_language=ru") << false << false;
        // An empty session id counts as none: no session cookie and the /api/v1 path.
        QTest::newRow("empty session id")
            << "-"
            << ""
            << "-"
            << "/api/v1/register" << QByteArray("django_language=ru") << false << false;
        QTest::newRow("nothing") << "-"
                                 << "-"
                                 << "-"
                                 << "/api/v1/register" << QByteArray("django_language=ru") << false
                                 << false;
    }
    void credentialsDecideHeadersAndPath() {
        QFETCH(QString, token);
        QFETCH(QString, session);
        QFETCH(QString, csrf);
        QFETCH(QString, path);
        QFETCH(QByteArray, cookie);
        QFETCH(bool, authorization);
        QFETCH(bool, csrfHeader);
        FakeChatServer server;
        FakeChatServer selected;
        RealTimeWorld world;
        const QString address = server.baseUrl();
        world.signedIn.append(address);
        if (token != QLatin1String("-")) {
            const qsizetype colon = token.indexOf(QLatin1Char(':'));
            // saveToken joins e-mail and key with ":"; a credential without one is written raw.
            if (colon < 0) {
                // Goes past saveToken to the key the storage reads, built from the prefix and the
                // scope of the address; saveToken could not produce a value without a colon.
                await(SecureKeyStore().write(QStringLiteral("auth_token::") + tokenScope(address),
                                             token));
            } else {
                await(world.storage->saveToken(address, token.left(colon), token.mid(colon + 1)));
            }
        }
        if (session != QLatin1String("-"))
            await(world.storage->saveSessionIdCookie(address, session));
        if (csrf != QLatin1String("-")) await(world.storage->saveCsrfTokenCookie(address, csrf));
        // Another organization is selected; its address must not matter.
        world.env.selectServer(selected.baseUrl());

        // The pattern has to match both /api/v1/register and /json/register, because the row
        // decides which of them is asked for.
        server.onPattern("POST", ".*/register", [](const RecordedRequest&) {
            return FakeResponse::success({{"queue_id", "q"}, {"last_event_id", -1}});
        });
        RegisterQueueRequestBodyEntity body;
        await(world.factory->createRegisterQueueUseCase(address)->call(body));
        QCOMPARE(selected.requestCount(), 0);
        const RecordedRequest sent = server.lastRequest();
        QCOMPARE(sent.path, path);
        QCOMPARE(sent.header("cookie"), cookie);
        QCOMPARE(sent.hasHeader("authorization"), authorization);
        // The Accept header comes and goes together with Authorization, so one column serves for
        // both.
        QCOMPARE(sent.hasHeader("accept"), authorization);
        if (authorization) {
            QCOMPARE(sent.header("authorization"),
                     "Basic " + QByteArray("me@example.com:K3y").toBase64());
        }
        QCOMPARE(sent.hasHeader("x-csrftoken"), csrfHeader);
        if (csrfHeader) {
            QCOMPARE(sent.header("x-csrftoken"), QByteArray("Csrf"));
            // The referer is the organization's own address as it was given, without the /api/v1
            // or /json part.
            QCOMPARE(sent.header("referer"), address.toUtf8());
        }
    }

    void oneStackPerAddressText() {
        RealTimeWorld world;
        const auto repositories = std::make_shared<CountingRepositoryFactory>();
        RealTimeConnectionFactoryImpl factory(
            world.storage, std::make_shared<PerOrganizationHttpClientFactory>(), repositories);
        factory.createRegisterQueueUseCase("https://a.example.com");
        factory.createGetEventsByQueueIdUseCase("https://a.example.com");
        factory.createDeleteQueueUseCase("https://a.example.com");
        // Three use cases for the same address text share one stack, so the factory ran once.
        QCOMPARE(repositories->built, 1);
        // The cache compares the text as given. The trailing slash makes a second stack, although
        // composeBaseUrl would turn both texts into the same base address.
        factory.createRegisterQueueUseCase("https://a.example.com/");
        QCOMPARE(repositories->built, 2);
    }

    // The long poll may outlast the main client's time-out by far.
    void longPollsWaitLonger() {
        RealTimeWorld world;
        const auto client =
            PerOrganizationHttpClientFactory().build("https://a.example.com", world.storage);
        // 180000 ms is three minutes.
        QCOMPARE(client->options().receiveTimeout, std::chrono::milliseconds(180000));
        QCOMPARE(client->options().baseUrl, QStringLiteral("https://a.example.com/api/v1"));
    }
};

CORVALUND_TEST(PerOrganizationClientTest)
#include "per_organization_client_test.moc"
