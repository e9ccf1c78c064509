/*
 * Tests the QML picture of a message and its full-screen page against a fake chat server. Each
 * test builds its own World, registers an answer for the upload's path and only then opens a view,
 * since opening it starts the fetch. Loading and flying take further turns of the event loop, so
 * the tests wait with the QTRY macros before they compare sizes, visibility or properties of items
 * found by name. The server's request and held counts tell how often a picture was really fetched.
 */
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>
#include <QTest>
#include <QWheelEvent>
#include <QtMath>

#include "app/app_scope.h"
#include "core/views/media_images.h"
#include "navigation/router.h"
#include "test_registry.h"
#include "view_harness.h"

namespace {
const QString kImage = QStringLiteral("qrc:/Corvalund/core/views/qml/AuthorizedImage.qml");
const QString kFullScreen = QStringLiteral("qrc:/Corvalund/core/views/qml/ImageFullScreen.qml");
const QString kUpload = QStringLiteral("/user_uploads/1/ab/photo.png");

// A 400 x 200 picture, as the server serves an upload.
FakeResponse photo() {
    // The 2:1 aspect is what the expected sizes below rest on: 250 high gives 500 wide, and a 1000
    // by 700 window gives 1000 by 500.
    QImage image(400, 200, QImage::Format_RGB32);
    image.fill(QColor(0x3f, 0x6e, 0xb5));
    FakeResponse response;
    // The buffer writes straight into the response's body, so the body has to outlive it.
    QBuffer buffer(&response.body);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    response.contentType = "image/png";
    return response;
}

struct World {
    ViewHarness harness;
    OrganizationEntity organization;
    // Not owned: it points at the server the harness hands out for the organization.
    FakeChatServer* server = nullptr;

    World() {
        // serverOf() looks the server up by this entity, so the organization must be added first.
        organization = harness.addSignedInOrganization(QStringLiteral("Acme"));
        server = &harness.serverOf(organization);
    }

    // Fills in the usual upload address only when the caller gives none, so a test can pass a
    // padded or an invalid one. The result can be null, which callers check before using it.
    QQuickItem* image(const QVariantMap& properties, QSize window = QSize(1000, 800)) {
        QVariantMap all = properties;
        if (!all.contains("address")) all.insert("address", kUpload);
        return harness.loadView(kImage, all, window);
    }

    // Gives null both when nothing has that name and when the object found is no QQuickItem, so a
    // waiting test can poll it until the item appears.
    QQuickItem* item(const QString& name) { return qobject_cast<QQuickItem*>(harness.find(name)); }
};

// The size the view asks for, as distinct from the width and height its surroundings may give it.
QSizeF implicitSizeOf(const QQuickItem* item) {
    return {item->implicitWidth(), item->implicitHeight()};
}

// The last entry of the root navigator's stack is the page on top; the stack must not be empty.
QString topPageName(Router& router) {
    return router.stack(Router::kRootNavigator).last().name;
}

// The sign of steps gives the direction and its magnitude the number of events, each one wheel
// notch of 120. sendEvent() delivers at once, so a caller can compare right after the call.
void wheel(QQuickWindow* window, QPointF at, int steps) {
    for (int i = 0; i < std::abs(steps); ++i) {
        QWheelEvent event(at, window->mapToGlobal(at), QPoint(), QPoint(0, steps > 0 ? 120 : -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QGuiApplication::sendEvent(window, &event);
    }
}
}  // namespace

// The picture of a message and its full-screen page as the user sees them.
class AuthorizedImageViewsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ViewHarness::prepareProcess(); }
    // Qt Test calls this before each test function and again before each row of its data.
    void init() { ViewHarness::failOnWarnings(); }

    void placeholderSizeWhileLoading_data() {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QSizeF>("box");
        // A width or height of 0 stands for one not given; 300 and 250 take their places.
        QTest::newRow("no size") << 1000 << 0 << 0 << QSizeF(300, 250);
        QTest::newRow("final size already on a wide window")
            << 1000 << 200 << 150 << QSizeF(200, 150);
        // This row and the next pin the boundary: at 769 the given height of 150 counts, at 768
        // the placeholder is 250 high while its width stays 200.
        QTest::newRow("narrowest wide window") << 769 << 200 << 150 << QSizeF(200, 150);
        QTest::newRow("tablet window: 250 high") << 768 << 200 << 150 << QSizeF(200, 250);
        QTest::newRow("width only") << 1000 << 200 << 0 << QSizeF(200, 250);
        QTest::newRow("height only") << 1000 << 0 << 120 << QSizeF(300, 120);
    }

    void placeholderSizeWhileLoading() {
        QFETCH(int, windowWidth);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QSizeF, box);
        World world;
        FakeResponse held = photo();
        // The held answer keeps the view in its loading state until releaseHeld(), so the
        // placeholder cannot give way to the picture during the checks.
        held.held = true;
        world.server->on("GET", kUpload, held);
        QQuickItem* view =
            world.image({{"imageWidth", width}, {"imageHeight", height}}, QSize(windowWidth, 800));
        QVERIFY(view);
        QTRY_COMPARE(world.server->heldCount(), 1);
        QCOMPARE(implicitSizeOf(view), box);
        QQuickItem* placeholder = world.item("authorizedImagePlaceholder");
        QVERIFY(placeholder->isVisible());
        QCOMPARE(QSizeF(placeholder->width(), placeholder->height()), box);
        QVERIFY(!world.item("authorizedImageError")->isVisible());
        // Decoded at the size drawn, in device pixels: the final height when none is given,
        // the width the picture's aspect gives when none is.
        const qreal ratio = world.harness.window()->devicePixelRatio();
        // The window's width plays no part here: in the 768 row the placeholder is 250 high, yet
        // the picture is decoded for the given 150. At a ratio of 1.5, 200 by 150 becomes 300 by
        // 225. A width not given stays 0.
        const QSize decoded(qCeil(width * ratio), qCeil((height > 0 ? height : 250) * ratio));
        QCOMPARE(world.harness.find("authorizedImageRequest")->property("size").toSize(), decoded);
        world.server->releaseHeld();
    }

    void sizeOnceLoaded_data() {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QSizeF>("box");
        QTest::newRow("given size") << 1000 << 200 << 150 << QSizeF(200, 150);
        // The 250 high box of narrower windows belongs to the placeholder; once loaded, the given
        // 150 holds here too.
        QTest::newRow("given size, narrow window") << 400 << 200 << 150 << QSizeF(200, 150);
        QTest::newRow("no size: 250 high, as wide as the aspect makes it")
            << 1000 << 0 << 0 << QSizeF(500, 250);
        // The width given wins over the aspect, which would make a 250 high picture 500 wide.
        QTest::newRow("width only") << 1000 << 120 << 0 << QSizeF(120, 250);
    }

    void sizeOnceLoaded() {
        QFETCH(int, windowWidth);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QSizeF, box);
        World world;
        world.server->on("GET", kUpload, photo());
        QQuickItem* view =
            world.image({{"imageWidth", width}, {"imageHeight", height}}, QSize(windowWidth, 800));
        QVERIFY(view);
        // Without this wait the row with no size could still show the placeholder's 300 by 250.
        QTRY_VERIFY(view->property("loaded").toBool());
        QCOMPARE(implicitSizeOf(view), box);
        QQuickItem* picture = world.item("authorizedImagePicture");
        QVERIFY(picture->isVisible());
        QCOMPARE(QSizeF(picture->width(), picture->height()), box);
        QVERIFY(!world.item("authorizedImagePlaceholder")->isVisible());
    }

    // A failure shows the error box, a tap on it does nothing, and a new view of the same
    // address tries again; an address that names nothing fetchable fails without a request.
    void failureShowsTheErrorBoxAndANewViewRetries() {
        World world;
        world.server->on("GET", kUpload, FakeResponse::error(404, "Not found"));
        QQuickItem* view = world.image({{"imageWidth", 200}, {"imageHeight", 150}});
        QVERIFY(view);
        QQuickItem* error = world.item("authorizedImageError");
        QTRY_VERIFY(error->isVisible());
        QCOMPARE(QSizeF(error->width(), error->height()), QSizeF(200, 150));
        QVERIFY(!world.item("authorizedImagePlaceholder")->isVisible());
        Router& router = *world.harness.app().router();
        // Counted before the tap, so the check does not depend on how many pages the harness
        // starts with.
        const qsizetype pages = router.stack(Router::kRootNavigator).size();
        world.harness.click(error);
        QCOMPARE(router.stack(Router::kRootNavigator).size(), pages);

        // Takes the place of the 404 for the same path, so only a fresh request can bring the
        // picture.
        world.server->on("GET", kUpload, photo());
        QQuickItem* again = world.image({{"imageWidth", 200}, {"imageHeight", 150}});
        QVERIFY(again);
        QTRY_VERIFY(again->property("loaded").toBool());
        // One request for the failure and one for the new view: the failed view did not ask again
        // by itself.
        QCOMPARE(world.server->requestCount(), 2);

        QQuickItem* invalid = world.image({{"address", "ftp://files.example.com/a.png"}});
        QVERIFY(invalid);
        QTRY_VERIFY(world.item("authorizedImageError")->isVisible());
        QCOMPARE(world.server->requestCount(), 2);
    }

    // A tap on the loaded picture opens it full screen by the address it was given.
    void tapOpensTheFullScreenPage() {
        World world;
        world.server->on("GET", kUpload, photo());
        // The leading blank does not stop the picture from loading, and the page must receive the
        // address with the blank still there, not a trimmed form.
        const QString address = QStringLiteral(" ") + kUpload;
        QQuickItem* view =
            world.image({{"address", address}, {"imageWidth", 200}, {"imageHeight", 150}});
        QVERIFY(view);
        QTRY_VERIFY(view->property("loaded").toBool());
        Router& router = *world.harness.app().router();
        world.harness.click(world.item("authorizedImagePicture"));
        QTRY_COMPARE(topPageName(router), QStringLiteral("/image-full-screen"));
        const RoutePage page = router.stack(Router::kRootNavigator).last();
        QCOMPARE(page.setup.properties.value("imageUrl").toString(), address);
        // The page flies the picture from where it is drawn: 200 by 100 (its aspect) in the
        // middle of its 200 by 150 box.
        QQuickItem* picture = world.item("authorizedImagePicture");
        // The box leaves 150 - 100 = 50 over, half of it above the picture, hence 25. heroRect is
        // in scene coordinates, so the corner is mapped to the scene.
        const QPointF corner = picture->mapToScene(QPointF(0, 25));
        QCOMPARE(page.setup.properties.value("heroRect").toRectF(),
                 QRectF(corner, QSizeF(200, 100)));
    }

    // The picture flies from where the message showed it to its contained place on the page,
    // and back there before the page goes.
    void fullScreenPictureFliesInAndBack() {
        World world;
        world.server->on("GET", kUpload, photo());
        world.server->on("GET", "/api/v1/users/me", ownUserAnswer(7, QStringLiteral("UTC")));
        world.server->on("POST", "/api/v1/users/me/presence", FakeResponse::success());
        QQuickWindow* window = world.harness.openWindow(QSize(1000, 700));
        QVERIFY(window);
        window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window));
        Router& router = *world.harness.app().router();
        // The messenger goes underneath first, so that closing the full-screen page has a page to
        // return to.
        router.go(QStringLiteral("/messenger"));
        QTRY_VERIFY(world.harness.find(QStringLiteral("branches")));
        // Every frame's place of the shown picture, while the page is there.
        QList<QRectF> frames;
        QMetaObject::Connection watching =
            connect(window, &QQuickWindow::afterAnimating, this, [&] {
                // Looked up anew on every frame, since the page comes and goes while the
                // connection lives.
                QQuickItem* shown = world.item("imageFullScreenPicture");
                if (shown && shown->isVisible())
                    frames.append(QRectF(shown->mapToScene(QPointF()), shown->size()));
            });
        // Has the photo's own 2:1 aspect, so the flight changes place and scale but not shape.
        const QRectF hero(100, 120, 200, 100);
        router.push(QStringLiteral("/image-full-screen"),
                    QVariantMap{{"imageUrl", kUpload}, {"heroRect", hero}});
        // Contained in 1000 by 700: 1000 by 500, in the middle.
        const QRectF contained(0, 100, 1000, 500);
        QTRY_VERIFY(!frames.isEmpty() && frames.last() == contained);
        // More than two frames show that the picture moved there instead of jumping.
        QVERIFY(frames.size() > 2);
        // Adds up the differences in place and size. From hero to contained that is 100 + 20 + 800
        // + 400 = 1320.
        const auto distance = [](const QRectF& a, const QRectF& b) {
            return qAbs(a.x() - b.x()) + qAbs(a.y() - b.y()) + qAbs(a.width() - b.width()) +
                   qAbs(a.height() - b.height());
        };
        // On a straight way of 1320, this holds only while the frame is less than 264 from hero,
        // the first fifth of the flight.
        QVERIFY2(distance(frames.first(), hero) < distance(frames.first(), contained) / 4,
                 qPrintable(QStringLiteral("first frame at %1,%2 %3x%4")
                                .arg(frames.first().x())
                                .arg(frames.first().y())
                                .arg(frames.first().width())
                                .arg(frames.first().height())));
        // Escape is handled by the item with the focus, so the key must wait for it.
        QTRY_VERIFY(world.item("imageFullScreen")->hasActiveFocus());

        // From here first() and last() speak of the way back only.
        frames.clear();
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(topPageName(router) != QLatin1String("/image-full-screen"));
        // The lambda refers to locals of this function while its context object, the test, lives
        // on, so the connection must end before they do.
        disconnect(watching);
        QVERIFY(frames.size() > 2);
        // Starting from the contained place, 1320 away, the last frame seen must be within 330 of
        // hero.
        QVERIFY(distance(frames.last(), hero) < distance(frames.first(), hero) / 4);
    }

    // Escape, the back arrow and a tap on the picture each close the page.
    void fullScreenPageCloses_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("escape") << "escape";
        QTest::newRow("back arrow") << "back";
        QTest::newRow("tap on the picture") << "tap";
    }

    void fullScreenPageCloses() {
        QFETCH(QString, how);
        World world;
        world.server->on("GET", kUpload, photo());
        world.server->on("GET", "/api/v1/users/me", ownUserAnswer(7, QStringLiteral("UTC")));
        world.server->on("POST", "/api/v1/users/me/presence", FakeResponse::success());
        QQuickWindow* window = world.harness.openWindow(QSize(1000, 700));
        QVERIFY(window);
        // Keys reach the window while it is the active one, as the user's would.
        window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window));
        Router& router = *world.harness.app().router();
        router.go(QStringLiteral("/messenger"));
        QTRY_VERIFY(world.harness.find(QStringLiteral("branches")));
        // No heroRect is given here, so the page also has to open without a place to fly from.
        router.push(QStringLiteral("/image-full-screen"), QVariantMap{{"imageUrl", kUpload}});
        QQuickItem* picture = nullptr;
        // The assignment is part of the polled condition: the item is looked up again until it
        // exists and is visible.
        QTRY_VERIFY((picture = world.item("imageFullScreenPicture")) && picture->isVisible());
        QTRY_VERIFY(!world.item("imageFullScreenProgress")->isVisible());
        // The page must have loaded and taken the focus before the input is sent, or the key could
        // miss it.
        QTRY_VERIFY(world.item("imageFullScreen")->hasActiveFocus());

        if (how == QLatin1String("escape"))
            QTest::keyClick(window, Qt::Key_Escape);
        else if (how == QLatin1String("back"))
            world.harness.click(world.item("imageFullScreenBack"));
        else
            world.harness.click(picture);
        QTRY_VERIFY(topPageName(router) != QLatin1String("/image-full-screen"));
    }

    // Contained at first; the wheel zooms from the contained size up to twice the covering one.
    void fullScreenZoomStaysWithinItsBounds() {
        World world;
        world.server->on("GET", kUpload, photo());
        QQuickItem* page =
            world.harness.loadView(kFullScreen, {{"imageUrl", kUpload}}, QSize(800, 600));
        QVERIFY(page);
        QQuickItem* picture = nullptr;
        QTRY_VERIFY((picture = world.item("imageFullScreenPicture")) && picture->isVisible());
        // 400 x 200 in 800 x 600: contained at 2, covering at 3.
        QCOMPARE(picture->width(), 800.0);
        // Contained, the picture is 400 high, which leaves (600 - 400) / 2 = 100 above it.
        QCOMPARE(picture->y(), 100.0);
        const QPointF middle(400, 300);
        // Far more notches than the zoom needs, so the sizes compared next are the limit itself.
        wheel(world.harness.window(), middle, 30);
        // Twice the covering scale is 6: 400 * 6 = 2400 wide and 200 * 6 = 1200 high.
        QCOMPARE(picture->width(), 2400.0);
        QCOMPARE(picture->height(), 1200.0);
        // Zoomed about the pointer, which stays over the same point of the picture.
        QCOMPARE(picture->x(), 400.0 - 1200.0);
        // As many notches back stop at the contained size, and the picture is centred again.
        wheel(world.harness.window(), middle, -30);
        QCOMPARE(picture->width(), 800.0);
        QCOMPARE(picture->x(), 0.0);
        QCOMPARE(picture->y(), 100.0);
    }

    // A picture larger than the whole cache of decoded pictures is fetched and decoded once
    // when it opens full screen, though the cache cannot keep it for the page's picture.
    void aPictureLargerThanTheCacheOpensWithOneFetch() {
        World world;
        world.server->on("GET", kUpload, photo());
        // Must come before the view loads. At 4 bytes a pixel the 400 by 200 picture takes 320000
        // bytes, far over this limit.
        world.harness.app().mediaImages()->setCacheBytes(1024);
        QQuickItem* page =
            world.harness.loadView(kFullScreen, {{"imageUrl", kUpload}}, QSize(800, 600));
        QVERIFY(page);
        QQuickItem* picture = nullptr;
        QTRY_VERIFY((picture = world.item("imageFullScreenPicture")) && picture->isVisible());
        QTRY_VERIFY(!world.item("imageFullScreenProgress")->isVisible());
        QCOMPARE(picture->width(), 800.0);
        // Nothing was kept, so the single request below cannot be owed to the cache.
        QCOMPARE(world.harness.app().mediaImages()->cachedCount(), 0);
        QCOMPARE(world.server->requestCount(), 1);
    }

    // A picture that cannot be had leaves the page black, with no spinner left turning.
    void fullScreenFailureLeavesThePageEmpty() {
        World world;
        world.server->on("GET", kUpload, FakeResponse::error(404, "Not found"));
        QQuickItem* page =
            world.harness.loadView(kFullScreen, {{"imageUrl", kUpload}}, QSize(800, 600));
        QVERIFY(page);
        // The request is awaited first, since a spinner that has not started yet would pass the
        // next check too early.
        QTRY_COMPARE(world.server->requestCount(), 1);
        QTRY_VERIFY(!world.item("imageFullScreenProgress")->isVisible());
        QVERIFY(!world.item("imageFullScreenPicture")->isVisible());
        // The back arrow stays, so the user can still leave the page.
        QVERIFY(world.item("imageFullScreenBack")->isVisible());
    }
};

// The include after this brings in moc's output, which a Q_OBJECT class defined in a .cpp file
// needs.
CORVALUND_TEST(AuthorizedImageViewsTest)
#include "authorized_image_views_test.moc"
