#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <cmath>

#include "core/views/media_images.h"
#include "images_world.h"
#include "test_registry.h"
#include "view_harness.h"

using namespace images_world;

namespace {
const QString kAvatar = QStringLiteral("qrc:/Corvalund/core/views/qml/UserAvatar.qml");
const QString kPath = QStringLiteral("/avatar/7.png");
}  // namespace

// Avatars come the way the pictures of messages do: through the media fetcher's bounded
// client, decoded on a worker at the size drawn, and kept in the same cache.
class AvatarImagesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ViewHarness::prepareProcess(); }
    void init() { ViewHarness::failOnWarnings(); }

    // Decoded at the size drawn in device pixels, and shown again from the cache without a
    // second fetch; another size is another picture.
    void avatarsAreDecodedAtTheirSizeAndCached_data() {
        QTest::addColumn<int>("size");
        QTest::newRow("36") << 36;
        QTest::newRow("80") << 80;
    }

    void avatarsAreDecodedAtTheirSizeAndCached() {
        QFETCH(int, size);
        SignedIn world;
        world.server->on("GET", kPath, png(QSize(400, 400)));
        const QString address = world.server->baseUrl() + kPath;
        const auto show = [&] {
            QQuickItem* avatar = world.harness.loadView(
                kAvatar, {{"avatarUrl", address}, {"size", size}}, QSize(size, size));
            QQuickItem* image = avatar ? itemInside(avatar, "avatarImage") : nullptr;
            QTRY_VERIFY(image && image->property("loaded").toBool());
        };
        show();
        QCOMPARE(world.server->requestCount(), 1);
        const qreal ratio = world.harness.window()->effectiveDevicePixelRatio();
        const int pixels = int(std::ceil(size * ratio));
        QVERIFY(world.images()->isCached(address, QSize(pixels, pixels)));
        QCOMPARE(world.images()->cachedBytes(), qint64(pixels) * pixels * 4);

        show();
        QCOMPARE(world.server->requestCount(), 1);
    }

    // An avatar whose answer never ends is given up with the load of its view: a view that
    // goes away leaves no transfer running.
    void anAvatarGoingAwayEndsItsFetch() {
        SignedIn world;
        FakeResponse held = png();
        held.held = true;
        world.server->on("GET", kPath, held);
        QQuickItem* avatar = world.harness.loadView(
            kAvatar, {{"avatarUrl", world.server->baseUrl() + kPath}, {"size", 40}}, QSize(40, 40));
        QVERIFY(avatar);
        QTRY_COMPARE(world.server->heldCount(), 1);
        QCOMPARE(world.images()->runningLoads(), 1);
        delete avatar;
        QTRY_COMPARE(world.images()->runningLoads(), 0);
        world.server->releaseHeld();
    }
};

CORVALUND_TEST(AvatarImagesTest)
#include "avatar_images_test.moc"
