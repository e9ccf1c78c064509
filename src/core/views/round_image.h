#pragma once

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QUrl>

class QNetworkReply;

// A picture cut to the circle that fills the item (or, with a corner radius of 0 or more, to the
// rounded rectangle), scaled to cover it, over a fill colour until it has arrived.
// It loads web addresses without credentials (avatars are public on the server) and qrc:/file:
// addresses directly; a failed load keeps the fill.
class RoundImage : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(QColor fillColor READ fillColor WRITE setFillColor NOTIFY fillColorChanged)
    Q_PROPERTY(
        qreal cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY cornerRadiusChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)

public:
    explicit RoundImage(QQuickItem* parent = nullptr);
    ~RoundImage() override;

    QUrl source() const { return m_source; }
    void setSource(const QUrl& source);
    QColor fillColor() const { return m_fill; }
    void setFillColor(const QColor& color);
    qreal cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(qreal radius);
    bool loaded() const { return !m_image.isNull(); }

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void sourceChanged();
    void fillColorChanged();
    void cornerRadiusChanged();
    void loadedChanged();

private:
    void setImage(QImage image);
    void dropReply();

    QUrl m_source;
    QColor m_fill;
    qreal m_cornerRadius = -1;
    QImage m_image;
    QPointer<QNetworkReply> m_reply;
};
