#include <QTest>

#include <memory>

#include "await_task.h"
#include "core/config/app_constants.h"
#include "core/http/http_client.h"
#include "core/http/http_error.h"
#include "core/http/media_fetcher.h"
#include "test_registry.h"
#include "view_harness.h"

using test_support::await;

namespace {
// An organization with stored credentials, current as after its sign-in.
struct SignedIn {
    ViewHarness harness;
    OrganizationEntity organization;
    FakeChatServer* server = nullptr;
    MediaFetcher fetcher;

    SignedIn()
        : organization(harness.addSignedInOrganization(QStringLiteral("Acme")))
        , server(&harness.serverOf(organization))
        , fetcher(*harness.locator().get<HttpClient>()) {}

    QUrl streamUrl(const QString& address) {
        auto asking = fetcher.streamUrl(resolveMediaUrl(address, AppConstants::baseUrl));
        return await(std::move(asking));
    }
};
}  // namespace

// The address a media player gets for a video of a message: the server's temporary address
// for the organization's own uploads, asked for with the credentials, and any other web
// address as it is; never a credential.
class VideoStreamAddressTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ViewHarness::prepareProcess(); }
    void init() { ViewHarness::failOnWarnings(); }

    // Each segment of the upload's path is sent on, encoded as one.
    void ownUploadGoesThroughTheTemporaryAddress_data() {
        QTest::addColumn<QString>("upload");
        QTest::addColumn<QString>("endpoint");
        QTest::newRow("plain") << "/user_uploads/1/ab/clip.mp4"
                               << "/api/v1/user_uploads/1/ab/clip.mp4";
        QTest::newRow("space and unicode") << "/user_uploads/2/cd/my%20clip%C3%A9.mp4"
                                           << "/api/v1/user_uploads/2/cd/my%20clip%C3%A9.mp4";
        QTest::newRow("query dropped") << "/user_uploads/1/ab/clip.mp4?download=1"
                                       << "/api/v1/user_uploads/1/ab/clip.mp4";
    }

    void ownUploadGoesThroughTheTemporaryAddress() {
        QFETCH(QString, upload);
        QFETCH(QString, endpoint);
        SignedIn world;
        const QString temporary = QStringLiteral("/user_uploads/temporary/0a1b2c");
        world.server->onPattern("GET", "/api/v1/user_uploads/.*", [&](const RecordedRequest&) {
            return FakeResponse::success(QJsonObject{{"url", temporary}});
        });
        const QUrl stream = world.streamUrl(upload);
        QCOMPARE(stream, QUrl(world.organization.baseUrl + temporary));
        QVERIFY(stream.userInfo().isEmpty());
        QCOMPARE(world.server->requestCount(), 1);
        const RecordedRequest asked = world.server->lastRequest();
        QCOMPARE(asked.path, endpoint);
        QCOMPARE(asked.header("authorization"),
                 "Basic " + QByteArray("me@corvalund.test:api-key").toBase64());
    }

    // Other hosts, and the own server's paths outside the uploads, go to the player as they
    // are, without a request; what is no web address is refused.
    void otherAddressesGoStraight_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("expected");
        QTest::newRow("another host") << "https://cdn.example.org/v/clip.mp4"
                                      << "https://cdn.example.org/v/clip.mp4";
        QTest::newRow("own server, not an upload") << "/static/clip.mp4"
                                                   << "{base}/static/clip.mp4";
        QTest::newRow("encoded slash in an upload")
            << "/user_uploads/1/ab%2F..%2F..%2Fstatic/clip.mp4"
            << "{base}/user_uploads/1/ab%2F..%2F..%2Fstatic/clip.mp4";
    }

    void otherAddressesGoStraight() {
        QFETCH(QString, address);
        QFETCH(QString, expected);
        SignedIn world;
        const QUrl stream = world.streamUrl(address);
        QCOMPARE(stream.toString(QUrl::FullyEncoded),
                 expected.replace("{base}", world.organization.baseUrl));
        QCOMPARE(world.server->requestCount(), 0);
    }

    void refusals_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        const QByteArray temporary =
            "{\"result\":\"success\",\"msg\":\"\",\"url\":\"/user_uploads/t/1\"}";
        QTest::newRow("script address") << "javascript:alert(1)" << 200 << temporary;
        QTest::newRow("file address") << "file:///etc/passwd" << 200 << temporary;
        QTest::newRow("server refuses")
            << "/user_uploads/1/ab/clip.mp4" << 404
            << QByteArray("{\"result\":\"error\",\"msg\":\"Not found\",\"code\":\"BAD_REQUEST\"}");
        QTest::newRow("answer without an address")
            << "/user_uploads/1/ab/clip.mp4" << 200 << QByteArray("{\"result\":\"success\"}");
        QTest::newRow("answer naming a file")
            << "/user_uploads/1/ab/clip.mp4" << 200
            << QByteArray("{\"result\":\"success\",\"url\":\"file:///etc/passwd\"}");
        QTest::newRow("answer naming a script")
            << "/user_uploads/1/ab/clip.mp4" << 200
            << QByteArray("{\"result\":\"success\",\"url\":\"javascript:alert(1)\"}");
        QTest::newRow("answer carrying a credential")
            << "/user_uploads/1/ab/clip.mp4" << 200
            << QByteArray("{\"result\":\"success\",\"url\":\"https://me:key@cdn.example.org/a\"}");
    }

    void refusals() {
        QFETCH(QString, address);
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        SignedIn world;
        FakeResponse response;
        response.status = status;
        response.body = answer;
        world.server->on("GET", "/api/v1/user_uploads/1/ab/clip.mp4", response);
        QVERIFY_THROWS_EXCEPTION(HttpError, world.streamUrl(address));
    }
};

CORVALUND_TEST(VideoStreamAddressTest)
#include "video_stream_address_test.moc"
