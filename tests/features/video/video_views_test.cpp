#include <QFile>
#include <QJsonObject>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <memory>

#include "app/app_scope.h"
#include "features/video/video_posters.h"
#include "navigation/router.h"
#include "services/media/media_engine.h"
#include "services/preferences/preferences_store.h"
#include "test_registry.h"
#include "view_harness.h"

namespace {
const QString kPreview = QStringLiteral("qrc:/Corvalund/core/views/qml/AuthorizedMedia.qml");
const QString kPage =
    QStringLiteral("qrc:/Corvalund/core/views/qml/AuthorizedVideoFullScreenPage.qml");
const QString kClip = QStringLiteral("/user_uploads/1/ab/clip.mp4");

FakeResponse clipAnswer() {
    QFile file(QFINDTESTDATA("../../screenshots/scenes/data/clip.mp4"));
    FakeResponse response;
    if (file.open(QIODevice::ReadOnly)) response.body = file.readAll();
    response.contentType = "video/mp4";
    return response;
}

QString topPageName(Router& router) {
    return router.stack(Router::kRootNavigator).last().name;
}

struct World {
    ViewHarness harness;
    OrganizationEntity organization;
    FakeChatServer* server = nullptr;
    QString temporary;

    explicit World(const QVariantMap& preferences = {})
        : harness(AppLocale::en, preferences)
        , organization(harness.addSignedInOrganization(QStringLiteral("Acme")))
        , server(&harness.serverOf(organization)) {}

    void serveClip() { temporary = server->serveUpload(kClip, clipAnswer()); }

    QQuickItem* item(const QString& name) { return qobject_cast<QQuickItem*>(harness.find(name)); }
    bool shown(const QString& name) {
        QQuickItem* found = item(name);
        return found && found->isVisible();
    }
    VideoPosters* posters() { return harness.app().scope()->videoPosters(); }
    std::shared_ptr<MediaPlayer> player() { return harness.locator().get<MediaPlayer>(); }

    int requestsTo(const QString& path) const {
        int count = 0;
        for (const RecordedRequest& request : server->requests()) count += request.path == path;
        return count;
    }
    // Every request for the video's bytes went without a credential.
    bool streamedWithoutCredentials() const {
        int streamed = 0;
        for (const RecordedRequest& request : server->requests()) {
            if (request.path != temporary) continue;
            ++streamed;
            if (request.hasHeader("authorization") || request.hasHeader("cookie")) return false;
        }
        return streamed > 0;
    }
};
}  // namespace

// The video of a message and its full-screen page, as the user sees them, with the real
// engine playing a real clip from the fake server.
class VideoViewsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ViewHarness::prepareProcess(); }
    void init() { ViewHarness::failOnWarnings(); }

    // 16:9 while the poster is made, then the video's own aspect (the clip is 4:3), at most 360
    // wide; the poster is the first frame and the play mark lies over it.
    void previewTakesTheVideosAspect() {
        World world;
        world.serveClip();
        FakeResponse held = FakeResponse::success(QJsonObject{{"url", world.temporary}});
        held.held = true;
        world.server->on("GET", "/api/v1" + kClip, held);
        QQuickItem* view = world.harness.loadView(kPreview, {{"href", kClip}}, QSize(800, 600));
        QVERIFY(view);
        QTRY_COMPARE(world.server->heldCount(), 1);
        QQuickItem* poster = world.item("videoPreviewPoster");
        QCOMPARE(QSizeF(poster->width(), poster->height()), QSizeF(360, 202.5));
        QCOMPARE(view->implicitHeight(), 202.5);
        QVERIFY(world.shown("videoPreviewPlayMark"));
        world.server->releaseHeld();
        QTRY_VERIFY_WITH_TIMEOUT(!view->property("loading").toBool(), 10000);
        QVERIFY(!view->property("failed").toBool());
        QCOMPARE(QSizeF(poster->width(), poster->height()), QSizeF(360, 270));
        QCOMPARE(view->implicitHeight(), 270.0);
        QVERIFY(world.streamedWithoutCredentials());
        // Narrower than 360, the preview is as wide as it is given.
        view->setWidth(200);
        QCOMPARE(QSizeF(poster->width(), poster->height()), QSizeF(200, 150));
    }

    // A tap does nothing while the poster is made; once it is there, it opens the page with
    // the address as the message wrote it. An address that only gains spaces opens nothing new.
    void tapOpensTheFullScreenPageOnceReady() {
        World world;
        world.serveClip();
        FakeResponse held = FakeResponse::success(QJsonObject{{"url", world.temporary}});
        held.held = true;
        world.server->on("GET", "/api/v1" + kClip, held);
        const QString href = kClip + QStringLiteral(" ");
        QQuickItem* view = world.harness.loadView(kPreview, {{"href", href}}, QSize(800, 600));
        QVERIFY(view);
        QTRY_COMPARE(world.server->heldCount(), 1);
        Router& router = *world.harness.app().router();
        const qsizetype pages = router.stack(Router::kRootNavigator).size();
        world.harness.click(world.item("videoPreviewPoster"));
        QCOMPARE(router.stack(Router::kRootNavigator).size(), pages);
        world.server->releaseHeld();
        QTRY_VERIFY_WITH_TIMEOUT(!view->property("loading").toBool(), 10000);

        QSignalSpy started(world.posters(), &VideoPosters::makingStarted);
        view->setProperty("href", QStringLiteral("  ") + kClip);
        QCOMPARE(view->property("loading").toBool(), false);
        QTest::qWait(100);
        QCOMPARE(started.count(), 0);

        world.harness.click(world.item("videoPreviewPoster"));
        QTRY_COMPARE(topPageName(router), QStringLiteral("/video-full-screen"));
        const RoutePage page = router.stack(Router::kRootNavigator).last();
        QCOMPARE(page.setup.properties.value("fileUrl").toString(), kClip);
    }

    // A video that cannot be had shows the failure with its icon, and a tap does nothing.
    void failedPreviewShowsTheFailure() {
        World world;
        world.server->on("GET", "/api/v1" + kClip, FakeResponse::error(404, "Not found"));
        QQuickItem* view = world.harness.loadView(kPreview, {{"href", kClip}}, QSize(800, 600));
        QVERIFY(view);
        QTRY_VERIFY_WITH_TIMEOUT(world.shown("videoPreviewFailure"), 10000);
        QVERIFY(!world.shown("videoPreviewPoster"));
        QVERIFY(view->implicitWidth() <= 320);
        Router& router = *world.harness.app().router();
        const qsizetype pages = router.stack(Router::kRootNavigator).size();
        world.harness.click(world.item("videoPreviewFailure"));
        QCOMPARE(router.stack(Router::kRootNavigator).size(), pages);
    }

    // A preview that goes while its poster waits for its turn cancels it: the video is never
    // asked for, and the maker goes on with the next preview.
    void previewGoneMidRequest() {
        World world;
        world.serveClip();
        const QString other = QStringLiteral("/user_uploads/1/ab/other.mp4");
        world.server->serveUpload(other, clipAnswer());
        FakeResponse held = FakeResponse::success(QJsonObject{{"url", world.temporary}});
        held.held = true;
        world.server->on("GET", "/api/v1" + kClip, held);
        QVERIFY(world.harness.loadView(kPreview, {{"href", kClip}}, QSize(800, 600)));
        QTRY_COMPARE(world.server->heldCount(), 1);
        // The next view replaces the first one, which goes.
        QQuickItem* next = world.harness.loadView(kPreview, {{"href", other}}, QSize(800, 600));
        QVERIFY(next);
        QTRY_VERIFY_WITH_TIMEOUT(!next->property("loading").toBool(), 10000);
        QVERIFY(!next->property("failed").toBool());
        world.server->releaseHeld();
        QTest::qWait(200);
        QCOMPARE(world.requestsTo(world.temporary), 0);
        QVERIFY(!world.posters()->isCached(kClip));
    }

    // Loading, then playing with the hint, which stays until closed; closed once, it never
    // shows again. The player read the file at its temporary address, without credentials.
    void pagePlaysWithTheHintUntilClosed() {
        World world;
        world.serveClip();
        QQuickItem* page = world.harness.loadView(kPage, {{"fileUrl", kClip}}, QSize(800, 600));
        QVERIFY(page);
        QVERIFY(world.shown("videoFullScreenProgress"));
        QVERIFY(!world.shown("videoFullScreenAudioHint"));
        QTRY_VERIFY_WITH_TIMEOUT(world.shown("videoFullScreenAudioHint"), 10000);
        QVERIFY(!world.shown("videoFullScreenProgress"));
        QVERIFY(!world.shown("videoFullScreenFailure"));
        QQuickItem* video = world.item("videoFullScreenView");
        QTRY_VERIFY_WITH_TIMEOUT(video->property("framesShown").toInt() > 0, 10000);
        QCOMPARE(video->property("frameSize").toSize(), QSize(160, 120));
        QObject* playback = page->property("playback").value<QObject*>();
        QTRY_VERIFY(playback->property("playing").toBool());
        QTRY_COMPARE(playback->property("volume").toInt(), 100);
        QVERIFY(world.streamedWithoutCredentials());
        QCOMPARE(world.requestsTo(kClip), 0);

        world.harness.click(world.item("videoFullScreenAudioHintClose"));
        QTRY_VERIFY(!world.shown("videoFullScreenAudioHint"));
        QCOMPARE(
            world.harness.locator().get<PreferencesStore>()->getBool("videoAudioHintDismissed"),
            std::optional<bool>(true));

        // The next page opens after the hint was closed: none.
        QQuickItem* again = world.harness.loadView(kPage, {{"fileUrl", kClip}}, QSize(800, 600));
        QVERIFY(again);
        QObject* next = again->property("playback").value<QObject*>();
        QTRY_VERIFY_WITH_TIMEOUT(!next->property("loading").toBool(), 10000);
        QVERIFY(!next->property("failed").toBool());
        QTest::qWait(100);
        QVERIFY(!world.shown("videoFullScreenAudioHint"));
    }

    // The controls: pause and play on, seek, and at the end play from the start again.
    void pageControlsThePlayer() {
        World world;
        world.serveClip();
        QQuickItem* page = world.harness.loadView(kPage, {{"fileUrl", kClip}}, QSize(800, 600));
        QVERIFY(page);
        QObject* playback = page->property("playback").value<QObject*>();
        QTRY_VERIFY_WITH_TIMEOUT(playback->property("playing").toBool(), 10000);
        QTRY_VERIFY(qAbs(playback->property("duration").toDouble() - 2.0) < 0.05);
        world.harness.click(world.item("videoFullScreenPlay"));
        QTRY_VERIFY(!playback->property("playing").toBool());
        QMetaObject::invokeMethod(playback, "seek", Q_ARG(double, 1.9));
        QTRY_VERIFY(playback->property("position").toDouble() > 1.7);
        world.harness.click(world.item("videoFullScreenPlay"));
        // Kept open at the end, the last frame stays and the play button starts over.
        QTRY_VERIFY_WITH_TIMEOUT(world.player()->endReached(), 10000);
        QVERIFY(!playback->property("playing").toBool());
        QVERIFY(!playback->property("failed").toBool());
        QVERIFY(world.item("videoFullScreenTime")
                    ->property("text")
                    .toString()
                    .endsWith(QStringLiteral(" / 0:02")));
        world.harness.click(world.item("videoFullScreenPlay"));
        QTRY_VERIFY(playback->property("playing").toBool());
        QTRY_VERIFY(playback->property("position").toDouble() < 1.5);
    }

    // The temporary address the player streams from expires: once the server refuses it, the
    // page asks for a new one and the seek goes on there, still paused.
    void expiredAddressIsRenewedAndTheSeekGoesOn() {
        World world;
        const FakeResponse clip = clipAnswer();
        const QString first = QStringLiteral("/user_uploads/temporary/first");
        const QString second = QStringLiteral("/user_uploads/temporary/second");
        auto asked = std::make_shared<std::atomic_int>(0);
        auto firstServed = std::make_shared<std::atomic_int>(0);
        world.server->on("GET", "/api/v1" + kClip, [=](const RecordedRequest&) {
            return FakeResponse::success(QJsonObject{{"url", ++*asked == 1 ? first : second}});
        });
        // The first address serves the opening read, cut off after the first frames; asked
        // again, it has expired.
        world.server->on("GET", first, [=](const RecordedRequest&) {
            if (++*firstServed > 1) return FakeResponse::error(404, "Not found");
            FakeResponse cut = clip;
            cut.cutAfter = 5000;
            return cut;
        });
        world.server->on("GET", second, clip);
        QQuickItem* page = world.harness.loadView(kPage, {{"fileUrl", kClip}}, QSize(800, 600));
        QVERIFY(page);
        QObject* playback = page->property("playback").value<QObject*>();
        QTRY_VERIFY_WITH_TIMEOUT(!playback->property("loading").toBool(), 10000);
        QVERIFY(!playback->property("failed").toBool());
        world.harness.click(world.item("videoFullScreenPlay"));
        QMetaObject::invokeMethod(playback, "seek", Q_ARG(double, 1.5));

        QTRY_VERIFY_WITH_TIMEOUT(world.requestsTo(second) > 0, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(playback->property("position").toDouble() - 1.5) < 0.1,
                                 10000);
        QVERIFY(!playback->property("failed").toBool());
        QVERIFY(!playback->property("playing").toBool());
        QCOMPARE(asked->load(), 2);
        QVERIFY(world.player()->isFileLoaded());
    }

    // What cannot be played shows the failure in the middle, with no hint and no ring.
    void pageFailure_data() {
        QTest::addColumn<QString>("fileUrl");
        QTest::addColumn<bool>("serverRefuses");
        QTest::newRow("server refuses") << kClip << true;
        QTest::newRow("not a video") << "/user_uploads/1/ab/notes.mp4" << false;
        QTest::newRow("script address") << "javascript:alert(1)" << false;
        QTest::newRow("file address") << "file:///etc/passwd" << false;
    }

    void pageFailure() {
        QFETCH(QString, fileUrl);
        QFETCH(bool, serverRefuses);
        World world;
        if (serverRefuses)
            world.server->on("GET", "/api/v1" + kClip, FakeResponse::error(404, "Not found"));
        FakeResponse text;
        text.body = "not a video at all";
        text.contentType = "text/plain";
        world.server->serveUpload("/user_uploads/1/ab/notes.mp4", text);
        QQuickItem* page = world.harness.loadView(kPage, {{"fileUrl", fileUrl}}, QSize(800, 600));
        QVERIFY(page);
        QTRY_VERIFY_WITH_TIMEOUT(world.shown("videoFullScreenFailure"), 10000);
        QVERIFY(!world.shown("videoFullScreenProgress"));
        QTest::qWait(100);
        QVERIFY(!world.shown("videoFullScreenAudioHint"));
        QVERIFY(world.shown("videoFullScreenBack"));
    }

    // Escape closes the page and stops the shared player, which stays for the next page.
    void escapeClosesAndStops() {
        World world;
        world.serveClip();
        world.server->on("GET", "/api/v1/users/me", ownUserAnswer(7, QStringLiteral("UTC")));
        world.server->on("POST", "/api/v1/users/me/presence", FakeResponse::success());
        QQuickWindow* window = world.harness.openWindow(QSize(1000, 700));
        QVERIFY(window);
        window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window));
        Router& router = *world.harness.app().router();
        router.go(QStringLiteral("/messenger"));
        QTRY_VERIFY(world.harness.find(QStringLiteral("branches")));
        router.push(QStringLiteral("/video-full-screen"), QVariantMap{{"fileUrl", kClip}});
        QTRY_VERIFY_WITH_TIMEOUT(world.shown("videoFullScreenAudioHint"), 10000);
        const std::shared_ptr<MediaPlayer> player = world.player();
        QVERIFY(player->isFileLoaded());
        QTRY_VERIFY(world.item("videoFullScreen")->hasActiveFocus());
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(topPageName(router) != QLatin1String("/video-full-screen"));
        QTRY_VERIFY(!player->isFileLoaded());
        QTRY_COMPARE(player->videoSize(), QSize());
        QVERIFY(world.harness.locator().get<VideoController>()->frame().isNull());
        QCOMPARE(world.player(), player);
    }
};

CORVALUND_TEST(VideoViewsTest)
#include "video_views_test.moc"
