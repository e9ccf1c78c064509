#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <vector>

#include "await_task.h"
#include "core/http/cancel_token.h"
#include "core/http/http_client.h"
#include "core/http/media_fetcher.h"
#include "features/video/video_posters.h"
#include "services/media/media_engine.h"
#include "test_registry.h"
#include "view_harness.h"

using test_support::await;

namespace {
const QString kClip = QStringLiteral("/user_uploads/1/ab/clip.mp4");

FakeResponse clipAnswer() {
    QFile file(QFINDTESTDATA("../../screenshots/scenes/data/clip.mp4"));
    FakeResponse response;
    if (file.open(QIODevice::ReadOnly)) response.body = file.readAll();
    response.contentType = "video/mp4";
    return response;
}

QString upload(int n) {
    return QStringLiteral("/user_uploads/1/ab/clip%1.mp4").arg(n);
}

// An organization with stored credentials, current as after its sign-in, and a poster maker of
// the test's own.
struct World {
    ViewHarness harness;
    OrganizationEntity organization;
    FakeChatServer* server = nullptr;
    std::unique_ptr<VideoPosters> posters;

    explicit World(qint64 cacheBytes = VideoPosters::kDefaultCacheBytes)
        : organization(harness.addSignedInOrganization(QStringLiteral("Acme")))
        , server(&harness.serverOf(organization))
        , posters(std::make_unique<VideoPosters>(
              std::make_shared<MediaFetcher>(*harness.locator().get<HttpClient>()), cacheBytes)) {}

    VideoPosterImage poster(const QString& address, std::shared_ptr<CancelToken> cancel = {}) {
        auto making = posters->poster(address, std::move(cancel));
        return await(std::move(making));
    }

    QList<RecordedRequest> requestsTo(const QString& path) const {
        QList<RecordedRequest> found;
        for (const RecordedRequest& request : server->requests()) {
            if (request.path == path) found.append(request);
        }
        return found;
    }
};

int coloursIn(const QImage& image) {
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 4) {
        for (int x = 0; x < image.width(); x += 4) colours.insert(image.pixel(x, y));
    }
    return static_cast<int>(colours.size());
}
}  // namespace

// The one poster maker: the first frame of each video, one video at a time, the organization's
// uploads through their temporary addresses, a bounded cache.
class VideoPostersTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ViewHarness::prepareProcess(); }
    void init() { ViewHarness::failOnWarnings(); }

    // The poster is the first frame at the video's size; the player read the file at its
    // temporary address without any credential, which only the API request carried; a second
    // request of the same video comes from the cache.
    void makesThePosterFromTheFirstFrame() {
        World world;
        const QString temporary = world.server->serveUpload(kClip, clipAnswer());
        const VideoPosterImage poster = world.poster(kClip);
        QCOMPARE(poster.videoSize, QSize(160, 120));
        QCOMPARE(poster.image.size(), QSize(160, 120));
        QVERIFY(coloursIn(poster.image) > 8);

        const QList<RecordedRequest> asked = world.requestsTo("/api/v1" + kClip);
        QCOMPARE(asked.size(), 1);
        QVERIFY(asked.first().hasHeader("authorization"));
        const QList<RecordedRequest> streamed = world.requestsTo(temporary);
        QVERIFY(!streamed.isEmpty());
        for (const RecordedRequest& request : streamed) {
            QVERIFY(!request.hasHeader("authorization"));
            QVERIFY(!request.hasHeader("cookie"));
            QVERIFY(!request.hasHeader("x-csrftoken"));
        }
        QVERIFY(world.requestsTo(kClip).isEmpty());

        QVERIFY(world.posters->isCached(kClip));
        const int requests = world.server->requestCount();
        QCOMPARE(world.poster(QStringLiteral(" ") + kClip).image.size(), QSize(160, 120));
        QCOMPARE(world.server->requestCount(), requests);
    }

    // Requests made together are made one after another, in order, each started only once the
    // one before has finished.
    void makesOnePosterAtATime() {
        World world;
        for (int n = 1; n <= 3; ++n) world.server->serveUpload(upload(n), clipAnswer());
        QStringList events;
        connect(world.posters.get(), &VideoPosters::makingStarted, this,
                [&](const QString& address) { events << "start " + QUrl(address).path(); });
        connect(world.posters.get(), &VideoPosters::makingFinished, this,
                [&](const QString& address, bool made) {
                    events << QStringLiteral("%1 %2").arg(made ? "made" : "failed",
                                                          QUrl(address).path());
                });
        std::vector<QCoro::Task<VideoPosterImage>> making;
        for (int n = 1; n <= 3; ++n) making.push_back(world.posters->poster(upload(n)));
        QCOMPARE(world.posters->waiting(), 3);
        for (auto& task : making) QCOMPARE(await(std::move(task)).videoSize, QSize(160, 120));
        QCOMPARE(events,
                 (QStringList{"start " + upload(1), "made " + upload(1), "start " + upload(2),
                              "made " + upload(2), "start " + upload(3), "made " + upload(3)}));
        QVERIFY(!world.posters->busy());
    }

    // A request cancelled while it waits for its turn never asks for its video; one cancelled
    // while it is being made ends at once; the maker goes on with the next.
    void cancelledRequestsDoNotRun() {
        World world;
        for (int n = 1; n <= 3; ++n) world.server->serveUpload(upload(n), clipAnswer());
        FakeResponse held = FakeResponse::success(
            QJsonObject{{"url", QStringLiteral("/user_uploads/temporary/held")}});
        held.held = true;
        world.server->on("GET", "/api/v1" + upload(1), held);
        auto first = std::make_shared<CancelToken>();
        auto second = std::make_shared<CancelToken>();
        auto making1 = world.posters->poster(upload(1), first);
        auto making2 = world.posters->poster(upload(2), second);
        auto making3 = world.posters->poster(upload(3));
        QTRY_COMPARE(world.server->heldCount(), 1);
        second->cancel();
        QCOMPARE(world.posters->waiting(), 1);
        first->cancel();
        QVERIFY_THROWS_EXCEPTION(VideoPosterError, await(std::move(making1)));
        QVERIFY_THROWS_EXCEPTION(VideoPosterError, await(std::move(making2)));
        QCOMPARE(await(std::move(making3)).videoSize, QSize(160, 120));
        world.server->releaseHeld();
        QVERIFY(world.requestsTo("/api/v1" + upload(2)).isEmpty());
        QVERIFY(world.requestsTo("/user_uploads/temporary/held").isEmpty());
        QVERIFY(!world.posters->isCached(upload(1)));
    }

    // A video that gives no frame in time, or cannot be had, fails without holding up the
    // next one; failures are not kept, so a later request tries again.
    void failuresEndTheirTurnAndAreNotKept() {
        World world;
        world.posters->setTimeoutMs(1000);
        world.server->serveUpload(upload(2), clipAnswer());
        FakeResponse stalled = clipAnswer();
        stalled.held = true;
        const QString temporary = world.server->serveUpload(upload(1), stalled);
        world.server->on("GET", "/api/v1" + upload(3), FakeResponse::error(404, "Not found"));
        auto making1 = world.posters->poster(upload(1));
        auto making3 = world.posters->poster(upload(3));
        auto making2 = world.posters->poster(upload(2));
        QVERIFY_THROWS_EXCEPTION(VideoPosterError, await(std::move(making1)));
        QVERIFY_THROWS_EXCEPTION(VideoPosterError, await(std::move(making3)));
        QCOMPARE(await(std::move(making2)).videoSize, QSize(160, 120));
        world.server->releaseHeld();

        world.server->serveUpload(upload(3), clipAnswer());
        QCOMPARE(world.poster(upload(3)).videoSize, QSize(160, 120));
        QVERIFY_THROWS_EXCEPTION(VideoPosterError, world.poster("javascript:alert(1)"));
    }

    // A poster reads the video before anyone taps it: only the organization's own uploads get
    // one. Any other address, on another loopback port included, is never asked for.
    void postersOnlyOfOwnUploads_data() {
        QTest::addColumn<QString>("address");  // {own}, {other}: the two servers' addresses
        QTest::addColumn<bool>("made");
        QTest::newRow("own upload, absolute") << "{own}" + kClip << true;
        QTest::newRow("upload path on another origin") << "{other}" + kClip << false;
        QTest::newRow("own server, not an upload") << "{own}/static/clip.mp4" << false;
        QTest::newRow("plain http elsewhere") << "http://any-host" + kClip << false;
    }

    void postersOnlyOfOwnUploads() {
        QFETCH(QString, address);
        QFETCH(bool, made);
        World world;
        FakeChatServer other;
        world.server->serveUpload(kClip, clipAnswer());
        world.server->on("GET", "/static/clip.mp4", clipAnswer());
        other.serveUpload(kClip, clipAnswer());
        address.replace("{own}", world.organization.baseUrl).replace("{other}", other.baseUrl());
        const int before = world.server->requestCount();
        if (made) {
            QCOMPARE(world.poster(address).videoSize, QSize(160, 120));
        } else {
            QVERIFY_THROWS_EXCEPTION(VideoPosterError, world.poster(address));
            QCOMPARE(world.server->requestCount(), before);
        }
        QCOMPARE(other.requestCount(), 0);
    }

    // The cache keeps posters up to its bytes, dropping the least recently used.
    void cacheIsBoundedByBytes() {
        // One 160 x 120 poster fits, two do not.
        World world(160 * 120 * 4 + 1000);
        for (int n = 1; n <= 2; ++n) world.server->serveUpload(upload(n), clipAnswer());
        world.poster(upload(1));
        world.poster(upload(2));
        QCOMPARE(world.posters->cachedCount(), 1);
        QVERIFY(world.posters->isCached(upload(2)));
        QVERIFY(!world.posters->isCached(upload(1)));
        QVERIFY(world.posters->cachedBytes() <= world.posters->cacheBytes());
    }
};

CORVALUND_TEST(VideoPostersTest)
#include "video_posters_test.moc"
