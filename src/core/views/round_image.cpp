/*
 * Loads a picture for a Qt Quick item and paints it clipped to an ellipse or rounded rectangle
 * over a fill colour. Changes of source, size, scene or pixel ratio lead to updatePolish, which
 * compares the wanted source and device-pixel size with the pair last attempted, then decodes
 * local data at once or starts an asynchronous web load. Results pass through setImage, which
 * swaps the picture and schedules a repaint. The token in m_cancel belongs to the current web load
 * and is cancelled before another attempt, so a late result can't replace a newer picture.
 */
#include "core/views/round_image.h"

#include <QFile>
#include <QLoggingCategory>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickWindow>

#include <QCoroTask>

#include <cmath>

#include "core/http/cancel_token.h"
#include "core/utils/preview_bytes.h"
#include "core/views/media_image_provider.h"
#include "core/views/media_images.h"

Q_LOGGING_CATEGORY(lcRoundImage, "corvalund.media.round", QtWarningMsg)

namespace {
// These sources are decoded synchronously in updatePolish, which is what lets setSource show them
// without waiting for a polish.
bool isLocal(const QUrl& url) {
    return url.scheme() == QLatin1String("qrc") || url.isLocalFile() ||
           PreviewBytes::isPreviewAddress(url);
}

bool isWebAddress(const QUrl& url) {
    const QString scheme = url.scheme();
    return (scheme == QLatin1String("https") || scheme == QLatin1String("http")) &&
           !url.host().isEmpty();
}

// The parameters are taken by value so that they live in the coroutine's frame: the caller drops
// the returned task at once, and the load runs on, possibly beyond the item's life.
QCoro::Task<> loadInto(QPointer<RoundImage> item, std::shared_ptr<MediaImages> images,
                       QString address, QSize size, std::shared_ptr<CancelToken> cancel,
                       std::function<void(QImage)> done) {
    try {
        auto loading = images->load(address, size, cancel);
        QImage image = co_await loading;
        // The callback holds a raw pointer to the item, so it may run only while the QPointer is
        // still set. The token check drops a picture that arrives after its load was given up.
        if (item && !cancel->isCancelled()) done(std::move(image));
    } catch (const std::exception& error) {
        // Nobody awaits this task, so a failure has to end here; the item keeps whatever it was
        // showing.
        qCInfo(lcRoundImage) << "picture not shown:" << error.what();
    }
}
}  // namespace

RoundImage::RoundImage(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

RoundImage::~RoundImage() {
    cancelLoad();
}

// Harmless when no load is running. The coroutine shares ownership of the token, so it can still
// read the cancelled state after the item lets go of it.
void RoundImage::cancelLoad() {
    if (m_cancel) m_cancel->cancel();
    m_cancel.reset();
}

void RoundImage::setSource(const QUrl& source) {
    if (source == m_source) return;
    m_source = source;
    Q_EMIT sourceChanged();
    cancelLoad();
    // The picture is dropped below, so the attempted pair must go too. Otherwise a switch from A
    // to B and back to A before the next polish would match the old pair, and A would never be
    // loaded again.
    m_loadedSource.clear();
    m_loadedSize = QSize();
    setImage({});
    // A file at hand shows with the item's first frame when its size is known already.
    if (isLocal(source) && !pixelSize().isEmpty())
        updatePolish();
    else
        polish();
}

void RoundImage::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // A mere move leaves the pixel size as it was and needs no new decode.
    if (newGeometry.size() != oldGeometry.size()) polish();
}

void RoundImage::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickPaintedItem::itemChange(change, value);
    // The window supplies the pixel ratio, so entering another scene or changing the ratio can
    // alter the size needed even when the geometry stays the same.
    if (change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged) polish();
}

QSize RoundImage::pixelSize() const {
    // Rounded up so that the request never falls short of the area drawn: 25 units at ratio 1.25
    // are 31.25 pixels, asked for as 32. Without a window the ratio counts as 1.
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    return QSize(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio)));
}

void RoundImage::updatePolish() {
    const QSize size = pixelSize();
    if (m_source.isEmpty() || size.isEmpty()) return;
    if (m_source == m_loadedSource && size == m_loadedSize) return;
    cancelLoad();
    // Recorded before the attempt, so a failed load isn't repeated by each later polish; a changed
    // source or size tries again.
    m_loadedSource = m_source;
    m_loadedSize = size;
    if (PreviewBytes::isPreviewAddress(m_source)) {
        // A picture held in memory: decoded from the bytes lent, nothing read from disk.
        try {
            // When no bytes are found the image is left alone: empty after a new source, the
            // earlier decode after a resize.
            if (const std::optional<QByteArray> bytes = PreviewBytes::find(m_source))
                setImage(decodeMediaImage(*bytes, size));
        } catch (const std::exception& error) {
            qCInfo(lcRoundImage) << "picture not shown:" << error.what();
        }
        return;
    }
    if (isLocal(m_source)) {
        // QFile knows resources by a leading colon: "qrc:/a/b.png" is opened as ":/a/b.png".
        QFile file(m_source.isLocalFile() ? m_source.toLocalFile() : ":" + m_source.path());
        try {
            if (file.open(QIODevice::ReadOnly)) setImage(decodeMediaImage(file.readAll(), size));
        } catch (const std::exception& error) {
            qCInfo(lcRoundImage) << "picture not shown:" << error.what();
        }
        return;
    }
    // Only absolute web addresses go to the network: anything else (a path the server gave
    // without its host) has no origin to load from, and stays the plain circle.
    if (!isWebAddress(m_source)) return;
    MediaImageProvider* provider = MediaImageProvider::of(qmlEngine(this));
    if (!provider) {
        qCWarning(lcRoundImage) << "no media image provider on this engine";
        return;
    }
    m_cancel = std::make_shared<CancelToken>();
    // A new size keeps the picture shown until its successor has arrived.
    loadInto(this, provider->images(), m_source.toString(QUrl::FullyEncoded), size, m_cancel,
             [this](QImage image) { setImage(std::move(image)); });
}

void RoundImage::setFillColor(const QColor& color) {
    if (color == m_fill) return;
    m_fill = color;
    Q_EMIT fillColorChanged();
    update();
}

void RoundImage::setCornerRadius(qreal radius) {
    // The comparison is relative, so a change from -1 (ellipse) to 0 (square corners) still counts
    // as one.
    if (qFuzzyCompare(radius, m_cornerRadius)) return;
    m_cornerRadius = radius;
    Q_EMIT cornerRadiusChanged();
    update();
}

// loadedChanged is emitted after the swap, so handlers read the new state, and only when a picture
// appears or disappears; replacing one picture with another is silent.
void RoundImage::setImage(QImage image) {
    const bool wasLoaded = loaded();
    m_image = std::move(image);
    if (wasLoaded != loaded()) Q_EMIT loadedChanged();
    update();
}

void RoundImage::paint(QPainter* painter) {
    const QRectF bounds = boundingRect();
    QPainterPath circle;
    if (m_cornerRadius < 0)
        circle.addEllipse(bounds);
    else
        circle.addRoundedRect(bounds, m_cornerRadius, m_cornerRadius);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // Painted even when there is a picture, so the fill shows through its transparent parts.
    painter->fillPath(circle, m_fill);
    if (m_image.isNull()) return;
    painter->setClipPath(circle);
    // Cover the shape, cropping the longer side.
    QSizeF drawn = m_image.size();
    // For example, a 200x100 picture in a 50x50 item becomes 100x50 and is drawn from x = -25 to
    // 75; the clip path trims 25 from each side.
    drawn.scale(bounds.size(), Qt::KeepAspectRatioByExpanding);
    const QRectF target(bounds.center().x() - drawn.width() / 2,
                        bounds.center().y() - drawn.height() / 2, drawn.width(), drawn.height());
    painter->drawImage(target, m_image);
}
