#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QSize>
#include <QString>

#include <memory>

#include "features/video/video_posters.h"

class CancelToken;

// The still preview of a video: its poster, asked of the poster maker when the item is complete
// and again for an address that differs after trimming, drawn to fill the item over `fillColor`
// with rounded corners. The item going away cancels its request, which then never opens the
// video if its turn had not come.
class VideoPoster : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(VideoPosters* posters READ posters WRITE setPosters NOTIFY postersChanged)
    Q_PROPERTY(QString address READ address WRITE setAddress NOTIFY addressChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
    Q_PROPERTY(QColor fillColor READ fillColor WRITE setFillColor NOTIFY fillColorChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    // The video's display size once the poster is there, else empty.
    Q_PROPERTY(QSize videoSize READ videoSize NOTIFY videoSizeChanged)

public:
    enum class Status { Loading, Ready, Failed };
    Q_ENUM(Status)

    explicit VideoPoster(QQuickItem* parent = nullptr);
    ~VideoPoster() override;

    VideoPosters* posters() const { return m_posters; }
    void setPosters(VideoPosters* posters);
    QString address() const { return m_address; }
    void setAddress(const QString& address);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    QColor fillColor() const { return m_fill; }
    void setFillColor(const QColor& color);
    Status status() const { return m_status; }
    QSize videoSize() const { return m_videoSize; }
    const QImage& image() const { return m_image; }

    void componentComplete() override;
    void paint(QPainter* painter) override;

Q_SIGNALS:
    void postersChanged();
    void addressChanged();
    void radiusChanged();
    void fillColorChanged();
    void statusChanged();
    void videoSizeChanged();

private:
    void restart();
    void setOutcome(Status status, VideoPosterImage poster);

    QPointer<VideoPosters> m_posters;
    QString m_address;
    // What the running or last request asked for.
    QString m_requested;
    QPointer<VideoPosters> m_requestedOf;
    qreal m_radius = 0;
    QColor m_fill;
    Status m_status = Status::Loading;
    QImage m_image;
    QSize m_videoSize;
    std::shared_ptr<CancelToken> m_cancel;
};
