#include "core/views/media_images.h"

#include <QBuffer>
#include <QImageReader>
#include <QScopeGuard>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

#include <algorithm>
#include <stdexcept>

#include "core/config/app_constants.h"
#include "core/http/cancel_token.h"
#include "core/http/media_fetcher.h"
#include "core/utils/freed_memory.h"

namespace {
// Answers past this size leave freed pages worth handing back to the system.
constexpr qsizetype kLargeAnswerBytes = 1024 * 1024;

struct Decoded {
    QImage image;
    QString error;
};

// The factor that makes `picture` just cover `requested`; 0 when no side is asked for.
double coverScale(const QSize& picture, const QSize& requested) {
    double scale = 0;
    if (requested.width() > 0) scale = qreal(requested.width()) / picture.width();
    if (requested.height() > 0)
        scale = std::max(scale, qreal(requested.height()) / picture.height());
    return scale;
}
}  // namespace

QImage decodeMediaImage(const QByteArray& bytes, const QSize& requestedSize) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (stored.isValid() && !stored.isEmpty()) {
        // The size asked for is of the picture as shown, turned by its metadata; the reader
        // scales before it turns.
        QSize shown = stored;
        if (reader.transformation() & QImageIOHandler::TransformationRotate90) shown.transpose();
        const double scale = coverScale(shown, requestedSize);
        if (scale > 0 && scale < 1) {
            reader.setScaledSize(QSize(std::max(1, qRound(stored.width() * scale)),
                                       std::max(1, qRound(stored.height() * scale))));
        }
    }
    QImage image;
    if (!reader.read(&image)) {
        throw std::runtime_error("The image cannot be decoded: " +
                                 reader.errorString().toStdString());
    }
    // In the form the scene graph uploads as it is, so the texture shares this image's pixels
    // instead of converting a copy.
    const QImage::Format format =
        image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    if (image.format() != format) image.convertTo(format);
    return image;
}

MediaImages::MediaImages(std::shared_ptr<MediaFetcher> fetcher, qint64 cacheBytes)
    : m_fetcher(std::move(fetcher)), m_cacheBytes(cacheBytes) {}

MediaImages::~MediaImages() = default;

QString MediaImages::keyOf(const QString& url, const QSize& requestedSize) {
    // No side asked for, however it is spelled, is the whole picture.
    return QStringLiteral("%1x%2 ")
               .arg(std::max(0, requestedSize.width()))
               .arg(std::max(0, requestedSize.height())) +
           url;
}

QString MediaImages::addressKey(const QString& address, const QSize& requestedSize) {
    const QUrl url = resolveMediaUrl(address, AppConstants::baseUrl);
    return keyOf(url.toString(QUrl::FullyEncoded), requestedSize);
}

bool MediaImages::isCached(const QString& address, const QSize& requestedSize) const {
    return m_index.contains(addressKey(address, requestedSize));
}

std::shared_ptr<void> MediaImages::hold(const QString& address, const QSize& requestedSize,
                                        const QImage& image) {
    const QString key = addressKey(address, requestedSize);
    Held& held = (*m_held)[key];
    held.image = image;
    ++held.holders;
    return std::shared_ptr<void>(nullptr,
                                 [all = std::weak_ptr<QHash<QString, Held>>(m_held), key](void*) {
                                     const auto held = all.lock();
                                     if (!held) return;
                                     const auto entry = held->find(key);
                                     if (entry != held->end() && --entry->holders <= 0)
                                         held->erase(entry);
                                 });
}

void MediaImages::setCacheBytes(qint64 bytes) {
    m_cacheBytes = bytes;
    trimTo(bytes);
}

void MediaImages::trimTo(qint64 bytes) {
    while (!m_order.empty() && m_cachedBytes > bytes) {
        m_cachedBytes -= m_order.back().image.sizeInBytes();
        m_index.remove(m_order.back().key);
        m_order.pop_back();
    }
}

void MediaImages::put(const QString& key, const QImage& image) {
    if (const auto old = m_index.find(key); old != m_index.end()) {
        m_cachedBytes -= (*old)->image.sizeInBytes();
        m_order.erase(*old);
        m_index.erase(old);
    }
    const qint64 cost = image.sizeInBytes();
    // A picture larger than the whole cache would only push everything else out.
    if (cost > m_cacheBytes) return;
    trimTo(m_cacheBytes - cost);
    m_order.push_front({key, image});
    m_index.insert(key, m_order.begin());
    m_cachedBytes += cost;
}

QCoro::Task<QImage> MediaImages::load(QString address, QSize requestedSize,
                                      std::shared_ptr<CancelToken> cancel) {
    const QUrl url = resolveMediaUrl(address, AppConstants::baseUrl);
    if (url.isEmpty()) throw std::runtime_error("Invalid media URL");
    const QString key = keyOf(url.toString(QUrl::FullyEncoded), requestedSize);
    if (const auto hit = m_index.find(key); hit != m_index.end()) {
        m_order.splice(m_order.begin(), m_order, *hit);
        // A copy: a task's co_return of a non-const lvalue moves from it, which would leave the
        // cache holding a null picture for the next view.
        co_return QImage(m_order.front().image);
    }
    if (const auto held = m_held->constFind(key); held != m_held->cend())
        co_return QImage(held->image);

    ++m_running;
    const auto done = qScopeGuard([this] { --m_running; });
    auto fetching = m_fetcher->fetch(url, cancel);
    QByteArray bytes = co_await fetching;
    const bool large = bytes.size() > kLargeAnswerBytes;
    // The bytes go to the worker and end there, decoded.
    QFuture<Decoded> decoding = QtConcurrent::run(
        [](QByteArray data, QSize size) {
            Decoded decoded;
            try {
                decoded.image = decodeMediaImage(data, size);
            } catch (const std::exception& error) {
                decoded.error = QString::fromUtf8(error.what());
            }
            return decoded;
        },
        std::move(bytes), requestedSize);
    Decoded decoded = co_await decoding;
    if (large) releaseFreedMemorySoon();
    if (!decoded.error.isEmpty()) throw std::runtime_error(decoded.error.toStdString());
    put(key, decoded.image);
    co_return decoded.image;
}
