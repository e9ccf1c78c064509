// Resident memory of showing one large picture as a thumbnail: a JPEG of at least 20 MB, made
// here from noise, served by the fake chat server on loopback and shown at 300 x 250 in a Qt
// Quick window offscreen, through the media provider and the view's picture request, as a
// message shows an image. The growth once it is shown (and the fetched bytes are gone) is the
// goal, at most 10 MB: the picture must be decoded at the size shown, never whole, and its bytes
// not kept. The peak while it loads is printed as well; it holds the in-process server's own
// copies of the answer besides the program's.
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QTest>

#include <cstdio>
#include <memory>

#include "app/qml_registration.h"
#include "core/http/http_client.h"
#include "core/http/media_fetcher.h"
#include "core/utils/freed_memory.h"
#include "core/views/icon_image_provider.h"
#include "core/views/media_images.h"
#include "fake_chat_server.h"
#include "process_memory.h"

namespace {
constexpr qint64 kPictureBytes = 20LL * 1024 * 1024;
constexpr int kTimeoutMs = 60000;

// A photograph-like JPEG of at least 20 MB: noise compresses as badly as detail does.
QByteArray largeJpeg() {
    int width = 3000;
    for (;;) {
        const int height = width * 3 / 4;
        QByteArray bytes;
        {
            QImage image(width, height, QImage::Format_RGB32);
            auto* random = QRandomGenerator::global();
            for (int y = 0; y < height; ++y) {
                auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
                for (int x = 0; x < width; ++x)
                    line[x] = 0xff000000u | (random->generate() & 0xffffffu);
            }
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            QImageWriter writer(&buffer, "JPEG");
            writer.setQuality(100);
            if (!writer.write(image)) qFatal("cannot write the picture");
        }
        if (bytes.size() >= kPictureBytes) return bytes;
        width += 500;
    }
}

FakeResponse picture(QByteArray bytes) {
    FakeResponse response;
    response.body = std::move(bytes);
    response.contentType = "image/jpeg";
    return response;
}

// A window showing the picture at `path` on `server` as a 300 x 250 thumbnail, as the
// message's image view asks for it.
struct Shown {
    std::unique_ptr<QQuickWindow> window = std::make_unique<QQuickWindow>();
    std::unique_ptr<QQuickItem> root;
};

QByteArray thumbnailView(const QString& address) {
    return "import QtQuick\nimport Corvalund\nItem {\n"
           "  readonly property bool shown: picture.status === Image.Ready\n"
           "  MediaImageRequest { id: request; address: \"" +
           address.toUtf8() +
           "\"\n"
           "    size: Qt.size(Math.ceil(300 * Screen.devicePixelRatio), Math.ceil(250 * "
           "Screen.devicePixelRatio)) }\n"
           "  Image { id: picture; width: 300; height: 250; fillMode: Image.PreserveAspectCrop;\n"
           "    asynchronous: true; source: request.source }\n}\n";
}

bool show(QQmlEngine& engine, Shown& shown, const QString& address) {
    QQmlComponent component(&engine);
    component.setData(thumbnailView(address), QUrl(QStringLiteral("qrc:/bench/thumbnail.qml")));
    shown.root.reset(qobject_cast<QQuickItem*>(component.create()));
    if (!shown.root) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return false;
    }
    shown.root->setParentItem(shown.window->contentItem());
    if (!QTest::qWaitFor([&] { return shown.root->property("shown").toBool(); }, kTimeoutMs)) {
        std::fprintf(stderr, "the picture at %s was not shown\n", qPrintable(address));
        return false;
    }
    // Drawn once, its texture made.
    shown.window->update();
    return QTest::qWaitFor([&] { return shown.window->isExposed(); }, kTimeoutMs);
}
}  // namespace

int main(int argc, char** argv) {
    useOneHeap();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    registerQmlTypes();

    FakeChatServer server;
    server.on("GET", "/user_uploads/1/ab/small.jpg", picture([] {
                  QImage image(64, 48, QImage::Format_RGB32);
                  image.fill(Qt::darkCyan);
                  QByteArray bytes;
                  QBuffer buffer(&bytes);
                  buffer.open(QIODevice::WriteOnly);
                  image.save(&buffer, "JPEG");
                  return bytes;
              }()));
    const QByteArray large = largeJpeg();
    const qint64 pictureBytes = large.size();
    server.on("GET", "/user_uploads/1/ab/large.jpg", picture(large));

    HttpClient mainClient;
    auto images = std::make_shared<MediaImages>(std::make_shared<MediaFetcher>(mainClient));
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    installImageProviders(engine, images);

    // The window, the network stack, the decoder and a first picture are not the large one's
    // cost.
    Shown warm;
    warm.window->resize(400, 300);
    warm.window->show();
    if (!show(engine, warm, server.baseUrl() + "/user_uploads/1/ab/small.jpg")) return 1;
    QTest::qWait(500);
    releaseFreedMemory();
    const qint64 before = statusBytes("VmRSS");
    resetPeak();

    Shown shown;
    shown.window->resize(400, 300);
    shown.window->show();
    if (!show(engine, shown, server.baseUrl() + "/user_uploads/1/ab/large.jpg")) return 1;
    const qint64 peak = statusBytes("VmHWM");
    // The program hands the freed pages of a large answer back once it is decoded.
    QTest::qWait(3000);
    const qint64 after = statusBytes("VmRSS");

    const auto mb = [](qint64 bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); };
    std::printf("picture MB: %.1f\n", mb(pictureBytes));
    std::printf("image view rss growth MB: %.1f\n", mb(after - before));
    std::printf("image view rss peak growth MB: %.1f\n", mb(peak - before));
    return 0;
}
