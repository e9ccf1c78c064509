/*
 * Sends vendor requests through the client that the rest of the app uses and checks what a fake
 * server receives. The test selects that server, stores an API key and two cookies for its
 * address, then builds the client over the same storage. One ordinary call goes first and shows
 * that path switching is active. Only then do the two vendor calls prove anything by arriving with
 * their paths unchanged.
 */
#include <QJsonArray>
#include <QTest>

#include "await_task.h"
#include "core/config/app_constants.h"
#include "core/http/http_client.h"
#include "core/http_adapters/http_client_factory.h"
#include "core/utils/app_logger.h"
#include "data/velmora/data_sources/velmora_services_data_source.h"
#include "data/velmora/velmora_api_client.h"
#include "data/velmora/velmora_client_provider.h"
#include "fake_chat_server.h"
#include "forget_credentials.h"
#include "services/preferences/preferences_store.h"
#include "services/token_storage/secure_key_store.h"
#include "services/token_storage/secure_token_storage.h"
#include "test_environment.h"
#include "test_registry.h"

using test_support::await;

// Vendor requests through the real main client: the chain sends REST calls to "/api/v1" or, with
// a session id, to "/json", but must leave "/corvalund/v1/" as it is and still add credentials.
class VelmoraMainChainTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void vendorRequestsKeepTheirAddressAndCarryCredentials() {
        TestEnvironment env;
        FakeChatServer server;
        ForgetCredentialsAtEnd forget({server.baseUrl()});
        await(AppConstants::init(*PreferencesStore::shared()));
        env.selectServer(server.baseUrl());
        const auto storage =
            std::make_shared<SecureTokenStorage>(std::make_shared<SecureKeyStore>());
        // All three credentials are saved under the server's base URL before the first send,
        // because the stored session id decides the path of that call.
        await(storage->saveToken(server.baseUrl(), "me@example.com", "K3y"));
        await(storage->saveSessionIdCookie(server.baseUrl(), "S3ss"));
        await(storage->saveCsrfTokenCookie(server.baseUrl(), "Csrf"));
        const auto http = HttpClientFactory().build(
            server.baseUrl(), PreferencesStore::shared(), storage, std::make_shared<AppLogger>(),
            [] { return std::shared_ptr<RejectedCredentialHandler>(); });
        // The patterns match any path, so a wrongly rewritten address still gets a reply and shows
        // up in the path comparisons below.
        server.onPattern("GET", ".*",
                         [](const RecordedRequest&) { return FakeResponse::json(QJsonArray()); });
        server.onPattern("POST", ".*",
                         [](const RecordedRequest&) { return FakeResponse::success(); });

        // The session id is live: a REST call of the same client is switched to "/json".
        HttpRequest rest;
        rest.path = "/messages";
        await(http->send(rest));
        QCOMPARE(server.lastRequest().path, QStringLiteral("/json/messages"));

        VelmoraServicesDataSourceImpl dataSource(http);
        await(dataSource.getServices());
        await(VelmoraClientProvider(http).client()->pinFolderItem("f1", "i1"));

        // Dropping the first request removes the call to "/messages". The size check comes before
        // the indexing, since a failed QCOMPARE leaves the method.
        const QList<RecordedRequest> received = server.requests().mid(1);
        QCOMPARE(received.size(), 2);
        QCOMPARE(received[0].path, QStringLiteral("/corvalund/v1/services/"));
        QCOMPARE(received[1].path,
                 QStringLiteral("/corvalund/v1/folders/f1/items/i1/actions/pin/invoke"));
        for (const RecordedRequest& request : received) {
            QCOMPARE(request.header("authorization"),
                     "Basic " + QByteArray("me@example.com:K3y").toBase64());
            // The session id is searched for within the header because other cookies may stand
            // beside it.
            QVERIFY(request.header("cookie").contains("__Host-sessionid=S3ss"));
            QCOMPARE(request.header("x-csrftoken"), QByteArray("Csrf"));
        }
    }
};

CORVALUND_TEST(VelmoraMainChainTest)
#include "velmora_main_chain_test.moc"
