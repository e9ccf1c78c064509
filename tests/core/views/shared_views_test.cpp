#include <QBuffer>
#include <QImage>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include "core/config/app_constants.h"
#include "core/views/view_helpers.h"
#include "test_registry.h"
#include "view_harness.h"

namespace {
const QString kViews = QStringLiteral("qrc:/Corvalund/core/views/qml/");

QString points(std::initializer_list<char32_t> codes) {
    QString text;
    for (char32_t code : codes) text += QString::fromUcs4(&code, 1);
    return text;
}

// Reads the overlay's progress at the moment it reports closed.
class ProgressAtClose : public QObject {
    Q_OBJECT
public:
    QList<qreal> seen;
public Q_SLOTS:
    void record() { seen.append(sender()->property("progress").toReal()); }
};

// A pop-up layer at (10, 10) in a 200 x 200 window, as it starts opening.
QQuickItem* loadOverlay(ViewHarness& harness) {
    return harness.loadView(kViews + "AnimatedOverlay.qml", {{"leftOffset", 10}, {"topOffset", 10}},
                            QSize(200, 200));
}
}  // namespace

class SharedViewsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ViewHarness::prepareProcess(); }
    void init() { ViewHarness::failOnWarnings(); }

    void emojiCodesBecomeCharacters_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("text");
        const QString replacement = points({0xFFFD});
        QTest::newRow("one code point") << "1f600" << points({0x1F600});
        QTest::newRow("upper case") << "1F600" << points({0x1F600});
        QTest::newRow("trimmed") << " 263a\n" << points({0x263A});
        QTest::newRow("three groups in order")
            << "1f468-200d-1f469" << points({0x1F468, 0x200D, 0x1F469});
        QTest::newRow("not hexadecimal") << "1f60g" << replacement;
        QTest::newRow("hex prefix") << "0x1f600" << replacement;
        QTest::newRow("sign") << "+1f600" << replacement;
        QTest::newRow("empty group") << "1f600--1f469" << replacement;
        QTest::newRow("trailing dash") << "1f600-" << replacement;
        QTest::newRow("empty") << "" << replacement;
        QTest::newRow("beyond Unicode") << "110000" << replacement;
        QTest::newRow("surrogate") << "d83d" << replacement;
        QTest::newRow("emoji name") << "smile" << replacement;
    }

    void emojiCodesBecomeCharacters() {
        QFETCH(QString, code);
        QFETCH(QString, text);
        QCOMPARE(unicodeEmojiText(code), text);
    }

    // The glyph view draws the characters at 29/34 of its size.
    void emojiWidgetDrawsAtItsSize() {
        ViewHarness harness;
        QQuickItem* emoji = harness.loadView(kViews + "UnicodeEmojiWidget.qml",
                                             {{"code", "1f44d"}, {"size", 68}}, QSize(80, 80));
        QVERIFY(emoji);
        QCOMPARE(emoji->property("text").toString(), points({0x1F44D}));
        QCOMPARE(emoji->property("font").value<QFont>().pixelSize(), 58);
    }

    // A server-relative address loads from the current organization, an absolute one as it is;
    // without one the icon shows.
    void avatarLoadsFromTheRightPlace_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("relative");
        QTest::newRow("server-relative") << "/user_avatars/7.png" << true;
        QTest::newRow("absolute") << "/user_avatars/7.png" << false;
        QTest::newRow("empty") << "" << false;
    }

    void avatarLoadsFromTheRightPlace() {
        QFETCH(QString, url);
        QFETCH(bool, relative);
        ViewHarness harness;
        const OrganizationEntity organization = harness.addOrganization(QStringLiteral("Acme"));
        FakeChatServer& server = harness.serverOf(organization);
        QImage picture(16, 16, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        FakeResponse png;
        png.contentType = "image/png";
        QBuffer buffer(&png.body);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        server.on("GET", "/user_avatars/7.png", png);
        const QString previousBase = AppConstants::baseUrl;
        const auto restore = qScopeGuard([&] { AppConstants::baseUrl = previousBase; });
        // An absolute address must not get the organization's address in front again (a
        // loopback address of another origin is never fetched, so both rows use the server's).
        AppConstants::baseUrl = server.baseUrl();
        const QString given = url.isEmpty() || relative ? url : server.baseUrl() + url;

        QQuickItem* avatar =
            harness.loadView(kViews + "UserAvatar.qml", {{"avatarUrl", given}}, QSize(40, 40));
        QVERIFY(avatar);
        auto* image = avatar->findChild<QQuickItem*>(QStringLiteral("avatarImage"));
        auto* icon = avatar->findChild<QQuickItem*>(QStringLiteral("avatarIcon"));
        // Without an address there is no picture to make.
        QCOMPARE(image && image->isVisible(), !url.isEmpty());
        QCOMPARE(icon->isVisible(), url.isEmpty());
        if (url.isEmpty()) {
            QCOMPARE(avatar->property("source").toString(), QString());
            return;
        }
        QCOMPARE(avatar->property("source").toString(), server.baseUrl() + url);
        QTRY_COMPARE(server.requestCount(), 1);
        QCOMPARE(server.lastRequest().path, url);
    }

    // Hovered it grows, pressed it shrinks and fades, released while still over it it is back
    // to the hovered look; a completed tap and the press each report once.
    void tapEffectIconFollowsThePointer() {
        ViewHarness harness;
        QQuickItem* icon = harness.loadView(kViews + "TapEffectIcon.qml", {}, QSize(60, 60));
        QVERIFY(icon);
        QSignalSpy tapped(icon, SIGNAL(tapped()));
        QSignalSpy tapDown(icon, SIGNAL(tapDown(QPointF)));
        QQuickWindow* window = harness.window();

        QTest::mouseMove(window, QPoint(30, 30));
        QTRY_COMPARE(icon->property("targetScale").toReal(), 1.05);
        QCOMPARE(icon->property("targetOpacity").toReal(), 0.85);
        QTest::mousePress(window, Qt::LeftButton, {}, QPoint(30, 30));
        QTRY_COMPARE(icon->property("targetScale").toReal(), 0.9);
        QCOMPARE(icon->property("targetOpacity").toReal(), 0.6);
        QCOMPARE(tapDown.size(), 1);
        QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(30, 30));
        QTRY_COMPARE(icon->property("targetScale").toReal(), 1.05);
        QCOMPARE(tapped.size(), 1);
    }

    // A tap outside the child closes the overlay, and the close action runs only once the
    // reverse animation is over.
    void animatedOverlayClosesAfterItsAnimation() {
        ViewHarness harness;
        QQuickItem* overlay = loadOverlay(harness);
        QVERIFY(overlay);
        ProgressAtClose atClose;
        QVERIFY(QObject::connect(overlay, SIGNAL(closed()), &atClose, SLOT(record())));
        QTRY_COMPARE(overlay->property("progress").toReal(), 1.0);

        QTest::mouseClick(harness.window(), Qt::LeftButton, {}, QPoint(150, 150));
        QTRY_VERIFY(overlay->property("closing").toBool());
        QVERIFY(atClose.seen.isEmpty());
        QTRY_COMPARE(atClose.seen.size(), 1);
        QCOMPARE(atClose.seen.first(), 0.0);
    }

    // The scale follows an ease-out cubic curve and the opacity a plain ease-out curve of the
    // same run, so mid-way the child is nearly full size but visibly fainter than its scale.
    void animatedOverlayCurves_data() {
        QTest::addColumn<qreal>("progress");
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<qreal>("opacity");
        QTest::newRow("closed") << 0.0 << 0.0 << 0.0;
        QTest::newRow("a quarter") << 0.25 << 0.578125 << 0.378138;
        QTest::newRow("half") << 0.5 << 0.875 << 0.684643;
        QTest::newRow("three quarters") << 0.75 << 0.984375 << 0.906535;
        QTest::newRow("open") << 1.0 << 1.0 << 1.0;
    }

    void animatedOverlayCurves() {
        QFETCH(qreal, progress);
        QFETCH(qreal, scale);
        QFETCH(qreal, opacity);
        ViewHarness harness;
        QQuickItem* overlay = loadOverlay(harness);
        QVERIFY(overlay);
        QTRY_COMPARE(overlay->property("progress").toReal(), 1.0);
        overlay->setProperty("progress", progress);
        auto* box = overlay->findChild<QQuickItem*>(QStringLiteral("overlayBox"));
        QVERIFY(box);
        QVERIFY2(qAbs(box->scale() - scale) < 1e-4, qPrintable(QString::number(box->scale())));
        QVERIFY2(qAbs(box->opacity() - opacity) < 1e-3,
                 qPrintable(QString::number(box->opacity())));
    }

    // A right-button press outside the child closes the overlay at once, before any release.
    void animatedOverlayClosesOnRightPress() {
        ViewHarness harness;
        QQuickItem* overlay = loadOverlay(harness);
        QVERIFY(overlay);
        QTRY_COMPARE(overlay->property("progress").toReal(), 1.0);
        QTest::mousePress(harness.window(), Qt::RightButton, {}, QPoint(150, 150));
        QVERIFY(overlay->property("closing").toBool());
        QTest::mouseRelease(harness.window(), Qt::RightButton, {}, QPoint(150, 150));
    }
};

CORVALUND_TEST(SharedViewsTest)
#include "shared_views_test.moc"
