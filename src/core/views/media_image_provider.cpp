/*
 * Serves message pictures to QML from image URLs that carry a size and an encoded address.
 * mediaImageSource writes such a URL and parseId reads it back, so the two must change together.
 * For each request the provider creates a response on the calling thread, moves it to the GUI
 * thread and queues its start there; the response awaits MediaImages::load and ends in finish. Its
 * state is changed on the GUI thread, which is why it has no lock.
 */
#include "core/views/media_image_provider.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QQuickTextureFactory>
#include <QRegularExpression>

#include <QCoroTask>

#include <algorithm>
#include <optional>

#include "core/http/cancel_token.h"
#include "core/views/media_images.h"

namespace {
// The URL-safe alphabet has no slash or plus, and the padding is left out, so an encoded address
// fits the last group of the pattern in parseId.
constexpr auto kEncoding = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

struct MediaId {
    QSize size;
    QString address;
};

// Splits "320x0/aGk" into the size 320x0 and the address "hi". Five digits at most keep toInt from
// overflowing and match the bound in mediaImageSource. An id of another form, or with broken
// base64, gives nullopt.
std::optional<MediaId> parseId(const QString& id) {
    static const QRegularExpression form(
        QStringLiteral("^(\\d{1,5})x(\\d{1,5})/([A-Za-z0-9_-]*)$"));
    const QRegularExpressionMatch parts = form.match(id);
    if (!parts.hasMatch()) return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(
        parts.captured(3).toLatin1(), kEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    return MediaId{QSize(parts.captured(1).toInt(), parts.captured(2).toInt()),
                   QString::fromUtf8(*decoded)};
}

// One picture for the engine's image reader. Made on the reader's thread and moved at once to
// the GUI thread, where its work runs, where its owner deletes it after finished(), and where
// cancel() (called from the reader's thread) is carried out.
class MediaImageResponse : public QQuickImageResponse {
public:
    explicit MediaImageResponse(QPointer<QQmlEngine> engine) : m_engine(std::move(engine)) {}

    QQuickTextureFactory* textureFactory() const override {
        return QQuickTextureFactory::textureFactoryForImage(m_image);
    }
    QString errorString() const override { return m_error; }

    void cancel() override {
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_cancelled = true;
                // There is no token when start refused the id; the flag alone is set then.
                if (m_cancel) m_cancel->cancel();
            },
            Qt::QueuedConnection);
    }

    // A refused request still goes through finish, because the reader waits for finished() in
    // every case.
    void start(std::shared_ptr<MediaImages> images, std::optional<MediaId> id) {
        if (!id) {
            finish({}, QStringLiteral("Invalid media image id"));
            return;
        }
        if (m_cancelled) {
            finish({}, QStringLiteral("The image request was cancelled"));
            return;
        }
        m_cancel = std::make_shared<CancelToken>();
        run(std::move(images), std::move(*id));
    }

private:
    QCoro::Task<> run(std::shared_ptr<MediaImages> images, MediaId id) {
        // The response may be deleted while the load is awaited, so no member may be touched
        // before this pointer is checked. The coroutine's own copy of `images` keeps the loader
        // alive meanwhile.
        const QPointer<MediaImageResponse> self(this);
        QImage image;
        QString error;
        try {
            auto loading = images->load(id.address, id.size, m_cancel);
            image = co_await loading;
        } catch (const std::exception& failure) {
            error = QString::fromUtf8(failure.what());
        }
        if (!self) co_return;
        // Wins over a picture that arrived all the same; finish drops the image when there is an
        // error.
        if (m_cancelled) error = QStringLiteral("The image request was cancelled");
        finish(std::move(image), error);
    }

    // Ends the response once; later calls do nothing. The image and error are stored before the
    // signal, since its receiver reads them through textureFactory and errorString. A null image
    // without an error becomes "No image".
    void finish(QImage image, QString error) {
        if (m_finished) return;
        m_finished = true;
        m_image = std::move(image);
        m_error = error.isEmpty() && m_image.isNull() ? QStringLiteral("No image") : error;
        if (!m_error.isEmpty()) m_image = QImage();
        Q_EMIT finished();
        // The engine's reader deletes a response once it hears finished(); with the engine
        // gone, no reader is left to hear it.
        if (!m_engine) deleteLater();
    }

    QPointer<QQmlEngine> m_engine;
    std::shared_ptr<CancelToken> m_cancel;
    QImage m_image;
    QString m_error;
    bool m_cancelled = false;
    bool m_finished = false;
};
}  // namespace

MediaImageProvider::MediaImageProvider(std::shared_ptr<MediaImages> images, QQmlEngine* engine)
    : m_images(std::move(images)), m_engine(engine) {}

MediaImageProvider* MediaImageProvider::of(QQmlEngine* engine) {
    if (!engine) return nullptr;
    // Also null when the engine has no provider under this id, or one of another type.
    return dynamic_cast<MediaImageProvider*>(engine->imageProvider(QLatin1String(kId)));
}

QQuickImageResponse* MediaImageProvider::requestImageResponse(const QString& id,
                                                              const QSize& requestedSize) {
    std::optional<MediaId> parsed = parseId(id);
    // The id's 0x0 means it names no size, so a valid requested size takes its place. An id of
    // 320x0 keeps its free height, whatever was requested.
    if (parsed && parsed->size == QSize(0, 0) && requestedSize.isValid())
        parsed->size = requestedSize;
    auto* response = new MediaImageResponse(m_engine);
    // An object can be moved away only from the thread it lives on, so this happens here, before
    // the GUI thread gets any work for it.
    response->moveToThread(QCoreApplication::instance()->thread());
    QMetaObject::invokeMethod(
        response,
        [response, images = m_images, parsed = std::move(parsed)]() mutable {
            response->start(std::move(images), std::move(parsed));
        },
        Qt::QueuedConnection);
    return response;
}

QString mediaImageSource(const QString& address, const QSize& size) {
    const QSize pixels = size.isValid() ? size.boundedTo(QSize(99999, 99999)) : QSize(0, 0);
    return QStringLiteral("image://%1/%2x%3/")
               .arg(QLatin1String(MediaImageProvider::kId))
               .arg(std::max(0, pixels.width()))
               .arg(std::max(0, pixels.height())) +
           QString::fromLatin1(address.toUtf8().toBase64(kEncoding));
}
