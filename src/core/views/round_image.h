#pragma once

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QUrl>

class QNetworkReply;

// A picture cut to the circle that fills the item, over a fill colour until it has arrived.
// It loads web addresses without credentials (avatars are public on the server) and qrc:/file:
// addresses directly; a failed load keeps the fill.
class RoundImage : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(QColor fillColor READ fillColor WRITE setFillColor NOTIFY fillColorChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)

public:
    explicit RoundImage(QQuickItem* parent = nullptr);
    ~RoundImage() override;

    QUrl source() const { return m_source; }
    void setSource(const QUrl& source);
    QColor fillColor() const { return m_fill; }
    void setFillColor(const QColor& color);
    bool loaded() const { return !m_image.isNull(); }

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void sourceChanged();
    void fillColorChanged();
    void loadedChanged();

private:
    void setImage(QImage image);
    void dropReply();

    QUrl m_source;
    QColor m_fill;
    QImage m_image;
    QPointer<QNetworkReply> m_reply;
};
