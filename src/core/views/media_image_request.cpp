/*
 * Loads a picture for a view and publishes the outcome as a status, a source and a size. A changed
 * address or size, or the end of QML construction, leads to restart, which cancels the load before
 * it and hands a new one to runLoad. Each load has its own cancel token, and that token decides
 * whether its outcome still counts.
 */
#include "core/views/media_image_request.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QQmlEngine>

#include <QCoroTask>

#include <functional>

#include "core/http/cancel_token.h"
#include "core/views/media_image_provider.h"
#include "core/views/media_images.h"

Q_LOGGING_CATEGORY(lcMediaImages, "corvalund.media", QtWarningMsg)

namespace {
// Runs one load; its outcome reaches the request only while the request still wants it.
QCoro::Task<> runLoad(QPointer<MediaImageRequest> request, std::shared_ptr<MediaImages> images,
                      QString address, QSize size, std::shared_ptr<CancelToken> cancel,
                      std::function<void(bool ok, QImage image)> done) {
    QImage image;
    bool ok = false;
    try {
        auto loading = images->load(address, size, cancel);
        image = co_await loading;
        ok = true;
    } catch (const std::exception& error) {
        qCInfo(lcMediaImages) << "image not shown:" << error.what();
    }
    // A load that was replaced may still succeed; its cancelled token keeps the old picture from
    // overwriting the new state. `done` uses the request's raw pointer, so it must not run once
    // the request is gone.
    if (!request || cancel->isCancelled()) co_return;
    done(ok, std::move(image));
}
}  // namespace

MediaImageRequest::MediaImageRequest(QObject* parent) : QObject(parent) {}

MediaImageRequest::~MediaImageRequest() {
    if (m_cancel) m_cancel->cancel();
}

void MediaImageRequest::setAddress(const QString& address) {
    if (address == m_address) return;
    m_address = address;
    Q_EMIT addressChanged();
    restart();
}

void MediaImageRequest::setSize(const QSize& size) {
    if (size == m_size) return;
    m_size = size;
    Q_EMIT sizeChanged();
    restart();
}

void MediaImageRequest::componentComplete() {
    // Until now restart did nothing, so setting address and size in QML leads to one load, not one
    // for each.
    m_complete = true;
    restart();
}

void MediaImageRequest::setOutcome(Status status, const QString& source, const QSize& imageSize) {
    const bool sourceChanges = source != m_source || imageSize != m_imageSize;
    m_source = source;
    m_imageSize = imageSize;
    // Sent before statusChanged, so a handler that sees Ready finds the new source and size in
    // place.
    if (sourceChanges) Q_EMIT sourceChanged();
    if (status != m_status) {
        m_status = status;
        Q_EMIT statusChanged();
    }
}

void MediaImageRequest::restart() {
    if (!m_complete) return;
    if (m_cancel) m_cancel->cancel();
    // Must be in place before runLoad: a cached picture can come back before that call returns.
    m_cancel = std::make_shared<CancelToken>();
    m_held.reset();
    setOutcome(Status::Loading, QString(), QSize());
    MediaImageProvider* provider = MediaImageProvider::of(qmlEngine(this));
    if (!provider) {
        qCWarning(lcMediaImages) << "no media image provider on this engine";
        setOutcome(Status::Failed, QString(), QSize());
        return;
    }
    const QString address = m_address;
    // The load, the hold and the source must use the same address and size, or the Image would ask
    // the provider for another entry than the one held.
    const QSize size = m_size.isValid() ? m_size : QSize(0, 0);
    const std::shared_ptr<MediaImages> images = provider->images();
    runLoad(this, images, address, size, m_cancel,
            [this, images, address, size](bool ok, QImage image) {
                if (!ok) {
                    setOutcome(Status::Failed, QString(), QSize());
                    return;
                }
                // Kept for the view's Image, which asks the provider for it next.
                m_held = images->hold(address, size, image);
                // The size reported is the decoded one: a 1000x500 picture asked for at 320x0
                // gives 320x160. The hold comes first, as the Image may ask as soon as the source
                // changes.
                setOutcome(Status::Ready, mediaImageSource(address, size), image.size());
            });
}
