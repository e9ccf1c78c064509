#pragma once

#include <QPointer>
#include <QQuickAsyncImageProvider>
#include <QSize>

#include <memory>

class MediaImages;
class QQmlEngine;

// "image://media/<size>/<address>" (as mediaImageSource writes it): a picture of a message at
// that size in pixels, fetched under the organization's rules for credentials and decoded at
// that size, through MediaImages. The work runs on the GUI thread, where the HTTP client lives;
// every response ends with finished(), with an error string when it failed or was cancelled.
// Views reach it through MediaImageRequest, which learns of a failure without the warning an
// Image logs for one.
class MediaImageProvider : public QQuickAsyncImageProvider {
public:
    static constexpr auto kId = "media";

    MediaImageProvider(std::shared_ptr<MediaImages> images, QQmlEngine* engine);

    // Called by the engine's image reader thread. The size in the id wins over the requested
    // size (a view gives no sourceSize: the id carries what it decodes).
    QQuickImageResponse* requestImageResponse(const QString& id,
                                              const QSize& requestedSize) override;

    const std::shared_ptr<MediaImages>& images() const { return m_images; }

    // The provider an engine was given, or null.
    static MediaImageProvider* of(QQmlEngine* engine);

private:
    std::shared_ptr<MediaImages> m_images;
    QPointer<QQmlEngine> m_engine;
};

// The source of the picture at `address` decoded to cover `size` pixels (invalid or empty:
// the whole picture). The address travels encoded, so no character of it is read as a part of
// the image URL.
QString mediaImageSource(const QString& address, const QSize& size);
