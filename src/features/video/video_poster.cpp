/*
 * Paints a video's still picture in a Qt Quick item and requests it anew when the address or the
 * maker changes. Both setters and the item's completion lead to restart(), which cancels the
 * request before it, makes a new token and starts load(). The answer comes back through
 * setOutcome(), which stores picture, size and status and asks for a repaint. The token ties an
 * answer to its request, so one that comes late for an older address is dropped.
 */
#include "features/video/video_poster.h"

#include <QPainter>
#include <QPainterPath>

#include "core/http/cancel_token.h"
#include "core/utils/async_guard.h"

namespace {
// Asks for one poster; the outcome reaches the item only while it still wants it.
QCoro::Task<> load(QPointer<VideoPoster> item, QPointer<VideoPosters> posters, QString address,
                   std::shared_ptr<CancelToken> cancel,
                   std::function<void(bool ok, VideoPosterImage poster)> done) {
    VideoPosterImage poster;
    bool ok = false;
    try {
        auto asking = posters->poster(address, cancel);
        poster = co_await asking;
        ok = true;
    } catch (const VideoPosterError&) {
    }
    // The item is tested before done runs, because that callback holds a bare pointer to it.
    if (!item || cancel->isCancelled()) co_return;
    done(ok, std::move(poster));
}
}  // namespace

VideoPoster::VideoPoster(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

VideoPoster::~VideoPoster() {
    if (m_cancel) m_cancel->cancel();
}

void VideoPoster::setPosters(VideoPosters* posters) {
    if (posters == m_posters) return;
    m_posters = posters;
    Q_EMIT postersChanged();
    restart();
}

void VideoPoster::setAddress(const QString& address) {
    if (address == m_address) return;
    m_address = address;
    Q_EMIT addressChanged();
    restart();
}

void VideoPoster::setRadius(qreal radius) {
    if (qFuzzyCompare(radius, m_radius)) return;
    m_radius = radius;
    Q_EMIT radiusChanged();
    update();
}

void VideoPoster::setFillColor(const QColor& color) {
    if (color == m_fill) return;
    m_fill = color;
    Q_EMIT fillColorChanged();
    update();
}

void VideoPoster::componentComplete() {
    QQuickPaintedItem::componentComplete();
    restart();
}

void VideoPoster::restart() {
    // Values set before completion are only stored, so one request goes out with all of them.
    if (!isComponentComplete()) return;
    // Surrounding spaces name the same video.
    const QString address = m_address.trimmed();
    // After "a" was requested, " a " returns here and keeps the running request or its outcome,
    // even a failed one. The first call has no token yet and passes.
    if (m_cancel && address == m_requested && m_posters == m_requestedOf) return;
    if (m_cancel) m_cancel->cancel();
    m_cancel = std::make_shared<CancelToken>();
    m_requested = address;
    m_requestedOf = m_posters;
    // Clears the old picture before loading, since a cached poster can arrive before load()
    // returns.
    setOutcome(Status::Loading, {});
    if (!m_posters) {
        setOutcome(Status::Failed, {});
        return;
    }
    fireAndForget(load(this, m_posters, address, m_cancel,
                       [this](bool ok, VideoPosterImage poster) {
                           setOutcome(ok ? Status::Ready : Status::Failed, std::move(poster));
                       }),
                  "video poster");
}

void VideoPoster::setOutcome(Status status, VideoPosterImage poster) {
    // Picture and size are stored before the status signal, so a handler that sees Ready finds
    // both in place.
    m_image = std::move(poster.image);
    if (poster.videoSize != m_videoSize) {
        m_videoSize = poster.videoSize;
        Q_EMIT videoSizeChanged();
    }
    if (status != m_status) {
        m_status = status;
        Q_EMIT statusChanged();
    }
    update();
}

void VideoPoster::paint(QPainter* painter) {
    const QRectF area = boundingRect();
    QPainterPath shape;
    shape.addRoundedRect(area, m_radius, m_radius);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(shape, m_fill);
    if (m_image.isNull()) return;
    painter->setClipPath(shape);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // Contained and centred: the item has the video's aspect, so it fills it.
    const QSizeF drawn = QSizeF(m_image.size()).scaled(area.size(), Qt::KeepAspectRatio);
    // In a 360 by 360 item, a 720 by 405 picture is drawn 360 by 202.5 from y = 78.75, with the
    // fill colour above and below.
    const QRectF target(area.center() - QPointF(drawn.width() / 2, drawn.height() / 2), drawn);
    painter->drawImage(target, m_image);
}
