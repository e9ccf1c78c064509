/*
 * Drives the media picture path from an address in a message to a decoded image: resolving the
 * address, fetching it with or without credentials, decoding it to the size asked for, and caching
 * the result. Most tests build a SignedIn world, register answers on its fake server, then enter
 * at one of several depths: the bare decoder, the fetcher, the cache, the image provider, or a QML
 * view. Answers must be registered before the request that needs them. Afterwards the tests
 * compare what came out with what the server recorded, so request counts and headers matter as
 * much as pixels.
 */
#include <QImage>
#include <QQmlComponent>
#include <QQuickImageResponse>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include "await_task.h"
#include "core/config/app_constants.h"
#include "core/http/cancel_token.h"
#include "core/http/http_client.h"
#include "core/http/media_fetcher.h"
#include "core/views/icon_image_provider.h"
#include "core/views/media_image_provider.h"
#include "core/views/media_images.h"
#include "images_world.h"
#include "services/token_storage/token_storage.h"
#include "test_registry.h"
#include "view_harness.h"

using test_support::await;

namespace {
using namespace images_world;

// What one response of the provider ended with.
struct Outcome {
    // Stays false when the wait in requestThrough runs out. The error is empty in that case too,
    // so an empty error alone doesn't mean success.
    bool finished = false;
    QString error;
    // Set only on success; otherwise it keeps QSize's default of -1 by -1, which equals no
    // expected size.
    QSize size;
};

// Asks the provider as the engine's image reader does and waits for the response to finish.
// A provider without an engine lets its responses delete themselves.
Outcome requestThrough(MediaImageProvider& provider, const QString& address, QSize size) {
    // The engine hands a provider only the part of the source after the scheme and provider name,
    // so the prefix is cut off here to match.
    const QString prefix = QStringLiteral("image://media/");
    const QString id = mediaImageSource(address, size).mid(prefix.size());
    // Shared with the slot below, because after a timeout the response may still finish once this
    // function has returned.
    auto outcome = std::make_shared<Outcome>();
    // The requested size is left invalid on purpose: the size travels inside the id that
    // mediaImageSource built.
    QQuickImageResponse* response = provider.requestImageResponse(id, QSize());
    // Error and texture are read inside the signal, while the response surely exists; once it has
    // finished it may delete itself. Using the response as context also drops the connection along
    // with it.
    QObject::connect(response, &QQuickImageResponse::finished, response, [outcome, response] {
        outcome->finished = true;
        outcome->error = response->errorString();
        if (outcome->error.isEmpty()) {
            // The caller owns the factory that textureFactory() returns, hence the unique_ptr.
            std::unique_ptr<QQuickTextureFactory> texture(response->textureFactory());
            outcome->size = texture ? texture->textureSize() : QSize();
        }
    });
    (void)QTest::qWaitFor([&] { return outcome->finished; }, 10000);
    return *outcome;
}
}  // namespace

// The media provider: which fetches carry the organization's credentials, how pictures decode,
// what the cache keeps, and what happens when a request or its engine goes away first.
class MediaImagesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this once for the class, and init() before each test function and again before
    // each of its data rows.
    void initTestCase() { ViewHarness::prepareProcess(); }
    void init() { ViewHarness::failOnWarnings(); }

    void addressesResolve_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("address");
        // An empty value means the address is refused: resolveMediaUrl then returns an empty QUrl,
        // whose text is empty.
        QTest::addColumn<QString>("resolved");
        const QString base = QStringLiteral("https://chat.example.com");
        QTest::newRow("absolute, trimmed") << base << " https://cdn.example.org/a.png\n"
                                           << "https://cdn.example.org/a.png";
        QTest::newRow("relative path") << base << "/user_uploads/1/ab/a.png"
                                       << "https://chat.example.com/user_uploads/1/ab/a.png";
        QTest::newRow("relative to a base with a path")
            << "https://chat.example.com/org/"
            << "user_uploads/1/a.png"
            << "https://chat.example.com/org/user_uploads/1/a.png";
        QTest::newRow("scheme-relative takes the base's scheme") << "http://127.0.0.1:8080"
                                                                 << "//cdn.example.org/a.png"
                                                                 << "http://cdn.example.org/a.png";
        // A base that is present but can't be parsed falls back to https, while the next row shows
        // that an empty base resolves nothing.
        QTest::newRow("scheme-relative, base unreadable") << "https://[bad"
                                                          << "//cdn.example.org/a.png"
                                                          << "https://cdn.example.org/a.png";
        QTest::newRow("scheme-relative, no base") << ""
                                                  << "//cdn.example.org/a.png"
                                                  << "";
        QTest::newRow("relative, no base") << ""
                                           << "/user_uploads/1/a.png"
                                           << "";
        // "chat" parses as a URL, but as a relative one with no host, so there is no origin to
        // attach the path to.
        QTest::newRow("relative, base without a host") << "chat"
                                                       << "/user_uploads/1/a.png"
                                                       << "";
        QTest::newRow("empty") << base << "   "
                               << "";
        QTest::newRow("another scheme") << base << "ftp://files.example.com/a.png"
                                        << "";
        QTest::newRow("script") << base << "javascript:alert(1)"
                                << "";
        QTest::newRow("data") << base << "data:image/png;base64,AAAA"
                              << "";
    }

    void addressesResolve() {
        QFETCH(QString, base);
        QFETCH(QString, address);
        QFETCH(QString, resolved);
        QCOMPARE(resolveMediaUrl(address, base).toString(), resolved);
    }

    // Decoded no larger than what covers the size asked for, the aspect kept; never enlarged.
    void picturesDecodeToCoverTheSizeAskedFor_data() {
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QSize>("requested");
        QTest::addColumn<QSize>("decoded");
        for (const char* format : {"PNG", "JPEG", "WEBP"}) {
            const QByteArray name(format);
            QTest::addRow("%s whole", format) << name << QSize() << QSize(400, 200);
            QTest::addRow("%s zero", format) << name << QSize(0, 0) << QSize(400, 200);
            // The source is 400x200. A 100x100 box needs a factor of 0.25 for the width and 0.5
            // for the height; the larger one covers both sides, giving 200x100.
            QTest::addRow("%s box", format) << name << QSize(100, 100) << QSize(200, 100);
            // A zero side sets no demand, so the other decides alone: 50/200 is 0.25, giving
            // 100x50. With both sides zero, as above, the picture stays whole.
            QTest::addRow("%s height only", format) << name << QSize(0, 50) << QSize(100, 50);
            QTest::addRow("%s width only", format) << name << QSize(100, 0) << QSize(100, 50);
            // Covering 800x800 would take a factor of 4; the factor stops at 1, so the picture
            // keeps its 400x200.
            QTest::addRow("%s larger", format) << name << QSize(800, 800) << QSize(400, 200);
        }
    }

    void picturesDecodeToCoverTheSizeAskedFor() {
        QFETCH(QByteArray, format);
        QFETCH(QSize, requested);
        QFETCH(QSize, decoded);
        const QByteArray bytes = encoded(filled(QSize(400, 200), Qt::darkCyan), format);
        QCOMPARE(decodeMediaImage(bytes, requested).size(), decoded);
    }

    void bytesThatAreNoPictureFail() {
        // Failure is reported by an exception, not by a null image, so callers of decodeMediaImage
        // have to be ready to catch it.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 decodeMediaImage("<html>not found</html>", QSize(10, 10)));
    }

    // The server's thumbnails are WebP: they come through the provider like any picture.
    void webpThumbnailsShow() {
        SignedIn world;
        // Asked for a width of 300 with the height left open, 840x560 shrinks by 300/840, and 560
        // * 300 / 840 gives the height of 200 checked below.
        const QByteArray webp = encoded(filled(QSize(840, 560), Qt::darkGreen), "WEBP", 80);
        world.server->on("GET", "/user_uploads/thumbnail/1/ab/photo.png/840x560.webp",
                         picture(webp, "image/webp"));
        MediaImageProvider provider(world.images(), nullptr);
        const Outcome outcome = requestThrough(
            provider, QStringLiteral("/user_uploads/thumbnail/1/ab/photo.png/840x560.webp"),
            QSize(300, 0));
        QVERIFY(outcome.finished);
        QCOMPARE(outcome.error, QString());
        QCOMPARE(outcome.size, QSize(300, 200));
    }

    // Credentials go with the organization's own uploads only; everything else is fetched bare.
    // An upload path on another origin goes nowhere at all: a server on this machine's
    // loopback under another port is one the message may not make the program reach.
    void credentialsGoOnlyWithOwnUploads_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("otherOrigin");
        QTest::addColumn<bool>("credentials");
        QTest::newRow("own upload") << "/user_uploads/1/ab/a.png" << false << true;
        QTest::newRow("own server, not an upload") << "/static/a.png" << false << false;
        // "%2e%2e" decodes to "..", so this path really leads to /static/a.png, although its raw
        // text begins like an upload. Judging by the raw prefix would send the credential along.
        QTest::newRow("encoded climb out of the uploads")
            << "/user_uploads/%2e%2e/static/a.png" << false << false;
        QTest::newRow("upload path on another origin")
            << "/user_uploads/1/ab/a.png" << true << false;
    }

    void credentialsGoOnlyWithOwnUploads() {
        QFETCH(QString, path);
        QFETCH(bool, otherOrigin);
        QFETCH(bool, credentials);
        SignedIn world;
        // A second server listens on its own port, which is enough to make it another origin.
        FakeChatServer other;
        FakeChatServer& server = otherOrigin ? other : *world.server;
        // A pattern rather than an exact path, so that the row with encoded dots is answered
        // whichever form its path arrives in.
        server.onPattern("GET", QStringLiteral(".*\\.png$"),
                         [](const RecordedRequest&) { return png(); });
        MediaImageProvider provider(world.images(), nullptr);
        const QString address = otherOrigin ? other.baseUrl() + path : path;
        const Outcome outcome = requestThrough(provider, address, QSize(20, 20));
        if (otherOrigin) {
            QVERIFY(outcome.finished);
            QVERIFY(!outcome.error.isEmpty());
            // No request may have been recorded: the refusal has to come before sending, not from
            // a failed answer.
            QCOMPARE(other.requestCount(), 0);
            return;
        }
        QCOMPARE(outcome.error, QString());
        // The picture is twice as wide as high, so covering a 20x20 box takes 40x20. This also
        // catches a timeout, which would leave the size invalid and the error empty.
        QCOMPARE(outcome.size, QSize(40, 20));
        // With exactly one request recorded, lastRequest() below is surely the picture's.
        QCOMPARE(server.requestCount(), 1);
        const RecordedRequest sent = server.lastRequest();
        QCOMPARE(sent.hasHeader("authorization"), credentials);
        if (credentials) {
            // HTTP Basic authentication: the user and the key joined by a colon, then encoded in
            // base64.
            QCOMPARE(sent.header("authorization"),
                     "Basic " + QByteArray("me@corvalund.test:api-key").toBase64());
        } else {
            QVERIFY(!sent.hasHeader("cookie"));
        }
    }

    // The fetch itself refuses what message content may not reach by itself, before anything
    // is sent: another port of loopback (by address or by name) and plain http elsewhere. The
    // organization's own origin is fetched whatever it is.
    void fetchRefusesWhatContentMayNotReach_data() {
        QTest::addColumn<QString>("address");  // {other}: the port of another loopback server
        QTest::addColumn<bool>("fetched");
        QTest::newRow("own origin") << "/static/a.png" << true;
        QTest::newRow("loopback, another port") << "http://127.0.0.1:{other}/a.png" << false;
        QTest::newRow("loopback name, another port") << "http://localhost:{other}/a.png" << false;
        QTest::newRow("loopback over https") << "https://127.0.0.1:{other}/a.png" << false;
        QTest::newRow("plain http elsewhere") << "http://cdn.example.org/a.png" << false;
        QTest::newRow("private network") << "https://192.168.0.10/a.png" << false;
    }

    void fetchRefusesWhatContentMayNotReach() {
        QFETCH(QString, address);
        QFETCH(bool, fetched);
        SignedIn world;
        FakeChatServer other;
        world.server->on("GET", "/static/a.png", png());
        other.on("GET", "/a.png", png());
        // The port is known only once the other server runs, too late for the data rows, so they
        // carry a placeholder. Rows without it pass through unchanged.
        address.replace("{other}", QString::number(QUrl(other.baseUrl()).port()));
        // The fetcher is used directly, without provider or cache, so a refusal can only be its
        // own.
        MediaFetcher fetcher(*world.harness.locator().get<HttpClient>());
        const QUrl url = resolveMediaUrl(address, world.organization.baseUrl);
        // The address has to survive resolving; otherwise the refusal below would say nothing
        // about the fetch.
        QVERIFY(!url.isEmpty());
        const int before = world.server->requestCount();
        if (fetched) {
            QVERIFY(!await(fetcher.fetch(url)).isEmpty());
            QCOMPARE(world.server->requestCount(), before + 1);
        } else {
            // await() rethrows what the task threw, so a refusal reaches the test as the same
            // HttpError type that callers of fetch() handle.
            QVERIFY_THROWS_EXCEPTION(HttpError, await(fetcher.fetch(url)));
            QCOMPARE(world.server->requestCount(), before);
        }
        QCOMPARE(other.requestCount(), 0);
    }

    // A credentialed upload that the server sends elsewhere arrives there without the
    // credential or a cookie, and the picture still shows.
    void redirectToAnotherOriginLeavesCredentialsBehind() {
        SignedIn world;
        const QString sessionBase = world.organization.baseUrl;
        auto storage = world.harness.locator().get<TokenStorage>();
        // Gives the first request a cookie to carry. Without it, finding no cookie after the
        // redirect would prove nothing.
        await(storage->saveSessionIdCookie(sessionBase, QStringLiteral("session-1")));
        FakeChatServer storage2;
        storage2.on("GET", "/bucket/a.png", png(QSize(30, 30)));
        world.server->on("GET", "/user_uploads/1/ab/a.png",
                         FakeResponse::redirect(storage2.baseUrl() + "/bucket/a.png"));

        QQuickItem* view = world.harness.loadView(
            QStringLiteral("qrc:/Corvalund/core/views/qml/AuthorizedImage.qml"),
            {{"address", "/user_uploads/1/ab/a.png"}, {"imageWidth", 60}, {"imageHeight", 60}},
            QSize(400, 400));
        QVERIFY(view);
        QTRY_VERIFY(view->property("loaded").toBool());
        // Done before the checks below, because a failing check returns from the test at once and
        // would skip the removal.
        await(storage->deleteSessionId(sessionBase));

        const RecordedRequest first = world.server->lastRequest();
        QVERIFY(first.hasHeader("authorization"));
        QVERIFY(first.header("cookie").contains("__Host-sessionid=session-1"));
        QCOMPARE(storage2.requestCount(), 1);
        const RecordedRequest moved = storage2.lastRequest();
        QVERIFY(!moved.hasHeader("authorization"));
        QVERIFY(!moved.hasHeader("cookie"));
        QVERIFY(!moved.hasHeader("x-csrftoken"));
    }

    // A rejected credential on the organization's own upload signs it out, as any request
    // rejected there does; a rejection from elsewhere does not.
    void rejectionOfAnUploadSignsOut_data() {
        QTest::addColumn<bool>("ownUpload");
        QTest::addColumn<bool>("signedOut");
        QTest::newRow("own upload") << true << true;
        QTest::newRow("another origin") << false << false;
    }

    void rejectionOfAnUploadSignsOut() {
        QFETCH(bool, ownUpload);
        QFETCH(bool, signedOut);
        SignedIn world;
        world.server->on("POST", "/api/v1/users/me/presence", FakeResponse::success());
        FakeChatServer other;
        const FakeResponse rejected = FakeResponse::error(401, "Invalid API key", "UNAUTHORIZED");
        // Both servers get the same rejection, so the rows differ only in the origin of the
        // address.
        world.server->on("GET", "/user_uploads/1/ab/a.png", rejected);
        other.on("GET", "/user_uploads/1/ab/a.png", rejected);
        MediaImageProvider provider(world.images(), nullptr);
        const QString address = ownUpload ? QStringLiteral("/user_uploads/1/ab/a.png")
                                          : other.baseUrl() + "/user_uploads/1/ab/a.png";
        const Outcome outcome = requestThrough(provider, address, QSize(10, 10));
        QVERIFY(outcome.finished);
        QVERIFY(!outcome.error.isEmpty());
        auto storage = world.harness.locator().get<TokenStorage>();
        const QString base = world.organization.baseUrl;
        if (signedOut) {
            // Signing out may complete after the response has finished, so the stored token is
            // polled until it is gone.
            QTRY_VERIFY_WITH_TIMEOUT(!await(storage->getToken(base)).has_value(), 10000);
        } else {
            // Something that must not happen can't be waited for; the pause gives a wrong sign-out
            // time to show before the token is checked.
            QTest::qWait(200);
            QVERIFY(await(storage->getToken(base)).has_value());
        }
    }

    // The cache holds decoded pictures up to its byte bound and lets the least recently used go.
    void cacheKeepsItsByteBoundLeastRecentlyUsedFirst() {
        SignedIn world;
        world.server->onPattern("GET", QStringLiteral("^/user_uploads/1/.*\\.png$"),
                                [](const RecordedRequest&) { return png(QSize(100, 100)); });
        const qint64 one = filled(QSize(100, 100), Qt::red).sizeInBytes();
        auto fetcher = std::make_shared<MediaFetcher>(*world.harness.locator().get<HttpClient>());
        // Room for two and a half pictures: two fit, a third pushes one out. The spare half later
        // takes the small copy of "c" without another eviction.
        MediaImages images(fetcher, one * 2 + one / 2);
        const auto load = [&](const QString& name) {
            return await(images.load("/user_uploads/1/" + name + ".png", QSize()));
        };
        load("a");
        load("b");
        QCOMPARE(images.cachedCount(), 2);
        // Shown again: from the cache, and now the most recent; every view gets the picture,
        // not only the first to ask the cache.
        QCOMPARE(load("a").size(), QSize(100, 100));
        QCOMPARE(load("a").size(), QSize(100, 100));
        QCOMPARE(world.server->requestCount(), 2);
        // "a" was just used again, so "b" is now the oldest and has to go. Evicting by order of
        // insertion would drop "a" instead.
        load("c");
        QCOMPARE(world.server->requestCount(), 3);
        QVERIFY(images.isCached("/user_uploads/1/a.png", QSize()));
        QVERIFY(!images.isCached("/user_uploads/1/b.png", QSize()));
        QVERIFY(images.isCached("/user_uploads/1/c.png", QSize()));
        QVERIFY(images.cachedBytes() <= images.cacheBytes());
        // The same picture at another size is another entry.
        load("c");
        QCOMPARE(world.server->requestCount(), 3);
        // At 10x10 this entry holds a hundredth of the pixels of a full picture, so the total
        // stays near 2.01 pictures, under the bound of 2.5.
        await(images.load("/user_uploads/1/c.png", QSize(10, 10)));
        QCOMPARE(world.server->requestCount(), 4);
        QVERIFY(images.cachedBytes() <= images.cacheBytes());
        // A picture larger than the whole bound is shown but not kept.
        world.server->on("GET", "/user_uploads/1/huge.png", png(QSize(400, 400)));
        // 400x400 has sixteen times the pixels of one picture, far over the bound. The check on
        // "c" below shows that the cache isn't emptied in a vain attempt to make room.
        QCOMPARE(await(images.load("/user_uploads/1/huge.png", QSize())).size(), QSize(400, 400));
        QVERIFY(!images.isCached("/user_uploads/1/huge.png", QSize()));
        QVERIFY(images.isCached("/user_uploads/1/c.png", QSize()));
    }

    // A cancelled response still finishes, with an error, and the fetch under it ends.
    void cancelledResponseFinishesWithAnError() {
        SignedIn world;
        FakeResponse held = png();
        // The server records the request but keeps the answer back until releaseHeld(), which
        // keeps the load running for as long as the test needs.
        held.held = true;
        world.server->on("GET", "/user_uploads/1/ab/a.png", held);
        MediaImageProvider provider(world.images(), nullptr);
        const QString id = mediaImageSource("/user_uploads/1/ab/a.png", QSize(10, 10))
                               .mid(QStringLiteral("image://media/").size());
        // A QPointer turns null when the response is deleted, which the last wait of this test
        // relies on.
        QPointer<QQuickImageResponse> response = provider.requestImageResponse(id, QSize());
        QSignalSpy finished(response.data(), &QQuickImageResponse::finished);
        QString error;
        QObject::connect(response, &QQuickImageResponse::finished, response,
                         [&error, response] { error = response->errorString(); });
        // Cancelling waits until the request has reached the server, so there is a real fetch to
        // end.
        QTRY_COMPARE(world.server->heldCount(), 1);
        response->cancel();
        QTRY_COMPARE(finished.count(), 1);
        QVERIFY(!error.isEmpty());
        // The answer is still held here, so only the cancellation can have ended the load.
        QTRY_COMPARE(world.images()->runningLoads(), 0);
        // Without an engine to delete it, the response goes by itself.
        QTRY_VERIFY(!response);
        world.server->releaseHeld();
    }

    // An engine that goes away while an answer is held: nothing breaks, the load ends when the
    // answer comes, and the next engine shows the picture.
    void engineGoingAwayMidRequest() {
        SignedIn world;
        FakeResponse held = png();
        held.held = true;
        world.server->on("GET", "/user_uploads/1/ab/a.png", held);
        const QString source = mediaImageSource("/user_uploads/1/ab/a.png", QSize(10, 10));
        const QByteArray qml = "import QtQuick\nImage { source: \"" + source.toUtf8() + "\" }\n";
        {
            // Held by pointer so that the view, and the engine it owns, can be destroyed at a
            // chosen moment.
            auto view = std::make_unique<QQuickView>();
            installImageProviders(*view->engine(), world.images());
            QQmlComponent component(view->engine());
            component.setData(qml, QUrl(QStringLiteral("qrc:/held_image.qml")));
            std::unique_ptr<QObject> image(component.create());
            QVERIFY(image);
            QTRY_COMPARE(world.server->heldCount(), 1);
            // The order is the point of the test: the engine goes first, while the image and its
            // pending request still exist, and the image follows.
            view.reset();
            image.reset();
        }
        // Checked before releaseHeld(), so the load has to end without its answer.
        QTRY_COMPARE(world.images()->runningLoads(), 0);
        world.server->releaseHeld();

        // Replaces the held answer with an immediate one. The harness then loads the same address
        // through its own engine, showing that the abandoned load left nothing behind that blocks
        // a new one.
        world.server->on("GET", "/user_uploads/1/ab/a.png", png());
        QQuickItem* shown = world.harness.loadView(
            QStringLiteral("qrc:/Corvalund/core/views/qml/AuthorizedImage.qml"),
            {{"address", "/user_uploads/1/ab/a.png"}}, QSize(400, 400));
        QVERIFY(shown);
        QTRY_VERIFY(shown->property("loaded").toBool());
    }

    // A view's request that goes away mid-load cancels it.
    void requestGoingAwayCancelsItsLoad() {
        SignedIn world;
        FakeResponse held = png();
        held.held = true;
        world.server->on("GET", "/user_uploads/1/ab/a.png", held);
        QQuickItem* view = world.harness.loadView(
            QStringLiteral("qrc:/Corvalund/core/views/qml/AuthorizedImage.qml"),
            {{"address", "/user_uploads/1/ab/a.png"}}, QSize(400, 400));
        QVERIFY(view);
        QTRY_COMPARE(world.server->heldCount(), 1);
        // Makes sure a load is counted first; otherwise the zero below could be true from the
        // start.
        QCOMPARE(world.images()->runningLoads(), 1);
        // Only the item is deleted and its engine lives on, unlike in engineGoingAwayMidRequest,
        // so the cancellation has to come from the item's own request.
        delete view;
        QTRY_COMPARE(world.images()->runningLoads(), 0);
        world.server->releaseHeld();
    }
};

// The class uses Q_OBJECT inside a source file, so the moc file included below has to come after
// its definition.
CORVALUND_TEST(MediaImagesTest)
#include "media_images_test.moc"
