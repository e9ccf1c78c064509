#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "fake_chat_server.h"
#include "services/media/media_engine.h"
#include "test_certificate.h"
#include "test_registry.h"

namespace {
// The clip of the scenes: 2 s, 160 x 120, a moving test pattern, no sound.
QByteArray clip() {
    QFile file(QFINDTESTDATA("../../screenshots/scenes/data/clip.mp4"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

FakeResponse clipAnswer() {
    FakeResponse response;
    response.body = clip();
    response.contentType = "video/mp4";
    return response;
}

std::shared_ptr<MediaPlayer> silentPlayer() {
    MediaPlayer::Options options;
    options.audio = false;
    return std::make_shared<MediaPlayer>(options);
}

// Distinct colours among a frame's pixels: a frame drawn from the pattern has many, an empty
// or black one a single one.
int coloursIn(const VideoFrame& frame) {
    QSet<quint32> colours;
    for (int y = 0; y < frame.size.height(); y += 4) {
        const auto* line =
            reinterpret_cast<const quint32*>(frame.pixels.constData() + y * frame.stride);
        for (int x = 0; x < frame.size.width(); x += 4) colours.insert(line[x]);
    }
    return static_cast<int>(colours.size());
}
}  // namespace

// The media engine's player and its frames, with the real engine playing a real clip over
// loopback.
class MediaPlayerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        MediaEngine::ensureInitialized();
        QVERIFY(!clip().isEmpty());
    }

    // The clip plays into frames of its own size, with its duration reported, to the end.
    void playsIntoFramesOfTheVideosSize() {
        FakeChatServer server;
        server.on("GET", "/media/clip.mp4", clipAnswer());
        auto player = silentPlayer();
        VideoController controller(player);
        QSignalSpy loaded(player.get(), &MediaPlayer::fileLoaded);
        QSignalSpy failed(player.get(), &MediaPlayer::failed);
        player->open(QUrl(server.baseUrl() + "/media/clip.mp4"), false);
        QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 1, 10000);
        QTRY_COMPARE(player->videoSize(), QSize(160, 120));
        QTRY_VERIFY(qAbs(player->duration() - 2.0) < 0.05);
        QTRY_VERIFY_WITH_TIMEOUT(!controller.frame().isNull(), 10000);
        const VideoFrame frame = controller.frame();
        QCOMPARE(frame.size, QSize(160, 120));
        QVERIFY(frame.stride >= 160 * 4);
        QVERIFY(coloursIn(frame) > 8);
        // Every pixel opaque, whatever the engine leaves in the fourth byte.
        for (int y = 0; y < frame.size.height(); ++y) {
            for (int x = 0; x < frame.size.width(); ++x)
                QCOMPARE(uchar(frame.pixels[y * frame.stride + x * 4 + 3]), uchar(0xff));
        }
        QTRY_VERIFY_WITH_TIMEOUT(player->position() > 1.0, 10000);
        QVERIFY(failed.isEmpty());
    }

    // Frames larger than the controller's bound are drawn smaller, the aspect kept.
    void boundsTheFramesSize() {
        FakeChatServer server;
        server.on("GET", "/media/clip.mp4", clipAnswer());
        auto player = silentPlayer();
        VideoController controller(player, QSize(80, 80));
        player->open(QUrl(server.baseUrl() + "/media/clip.mp4"), true);
        QTRY_VERIFY_WITH_TIMEOUT(!controller.frame().isNull(), 10000);
        QTRY_COMPARE(controller.frame().size, QSize(80, 60));
        QVERIFY(player->paused());
    }

    // Paused, the first frame stays; playing on moves the position; a seek lands where asked.
    void pausesPlaysAndSeeks() {
        FakeChatServer server;
        server.on("GET", "/media/clip.mp4", clipAnswer());
        auto player = silentPlayer();
        VideoController controller(player);
        QSignalSpy restarted(player.get(), &MediaPlayer::restarted);
        player->open(QUrl(server.baseUrl() + "/media/clip.mp4"), true);
        QTRY_COMPARE_WITH_TIMEOUT(restarted.count(), 1, 10000);
        QCOMPARE(player->position(), 0.0);
        player->seek(1.5);
        QTRY_COMPARE(restarted.count(), 2);
        QTRY_VERIFY(qAbs(player->position() - 1.5) < 0.11);
        player->play();
        QTRY_VERIFY(!player->paused());
        player->setVolume(40);
        QTRY_COMPARE(player->volume(), 40);
    }

    // Only web addresses are opened; a file that cannot be had fails; so does a redirect off
    // the web, even to a real video on this machine.
    void failsOnWhatItMustNotOpen_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("asked");
        QTest::newRow("file address") << "file:///etc/hosts" << false;
        QTest::newRow("script address") << "javascript:alert(1)" << false;
        QTest::newRow("another protocol") << "ftp://127.0.0.1/clip.mp4" << false;
        QTest::newRow("missing") << "{server}/media/missing.mp4" << true;
        QTest::newRow("redirect to a file") << "{server}/media/redirect.mp4" << true;
    }

    void failsOnWhatItMustNotOpen() {
        QFETCH(QString, address);
        QFETCH(bool, asked);
        QTemporaryDir dir;
        const QString local = dir.filePath("clip.mp4");
        QFile file(local);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(clip());
        file.close();
        FakeChatServer server;
        server.on("GET", "/media/redirect.mp4",
                  FakeResponse::redirect(QUrl::fromLocalFile(local).toString()));
        auto player = silentPlayer();
        VideoController controller(player);
        QSignalSpy loaded(player.get(), &MediaPlayer::fileLoaded);
        QSignalSpy failed(player.get(), &MediaPlayer::failed);
        player->open(QUrl(address.replace("{server}", server.baseUrl())), false);
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 10000);
        QCOMPARE(server.requestCount() > 0, asked);
        QTest::qWait(200);
        QCOMPARE(loaded.count(), 0);
        QVERIFY(controller.frame().isNull());
    }

    // A server whose certificate the system does not trust is not read from.
    void refusesAnUntrustedCertificate() {
        QTemporaryDir dir;
        const TestCertificate certificate = TestCertificate::inFolder(dir.path());
        FakeChatServer::Options options;
        options.certificateFile = certificate.certificateFile;
        options.privateKeyFile = certificate.privateKeyFile;
        FakeChatServer server(options);
        server.on("GET", "/media/clip.mp4", clipAnswer());
        auto player = silentPlayer();
        VideoController controller(player);
        QSignalSpy loaded(player.get(), &MediaPlayer::fileLoaded);
        QSignalSpy failed(player.get(), &MediaPlayer::failed);
        player->open(QUrl(server.baseUrl() + "/media/clip.mp4"), false);
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 10000);
        QCOMPARE(loaded.count(), 0);
        QCOMPARE(server.requestCount(), 0);
    }

    // A playlist served as a video does not make the player open what it names.
    void doesNotFollowAPlaylist() {
        FakeChatServer server;
        server.on("GET", "/media/clip.mp4", clipAnswer());
        FakeResponse playlist;
        playlist.body = "#EXTM3U\n" + (server.baseUrl() + "/media/clip.mp4\n").toUtf8();
        playlist.contentType = "audio/x-mpegurl";
        server.on("GET", "/media/list.mp4", playlist);
        auto player = silentPlayer();
        VideoController controller(player);
        QSignalSpy loaded(player.get(), &MediaPlayer::fileLoaded);
        player->open(QUrl(server.baseUrl() + "/media/list.mp4"), false);
        QTRY_VERIFY_WITH_TIMEOUT(server.requestCount() > 0, 10000);
        QTest::qWait(1000);
        for (const RecordedRequest& request : server.requests())
            QCOMPARE(request.path, QStringLiteral("/media/list.mp4"));
        QCOMPARE(loaded.count(), 0);
    }

    // A later open replaces the earlier one; what the earlier one's file does then is not
    // reported as the new one's.
    void aLaterOpenWins() {
        FakeChatServer server;
        server.on("GET", "/media/clip.mp4", clipAnswer());
        auto player = silentPlayer();
        VideoController controller(player);
        QSignalSpy loaded(player.get(), &MediaPlayer::fileLoaded);
        QSignalSpy failed(player.get(), &MediaPlayer::failed);
        player->open(QUrl(server.baseUrl() + "/media/missing.mp4"), true);
        player->open(QUrl(server.baseUrl() + "/media/clip.mp4"), true);
        QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 1, 10000);
        QTest::qWait(200);
        QCOMPARE(failed.count(), 0);
    }
};

CORVALUND_TEST(MediaPlayerTest)
#include "media_player_test.moc"
