#pragma once

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QSize>
#include <QUrl>

#include <memory>

class CancelToken;

// A picture cut to the circle that fills the item (or, with a corner radius of 0 or more, to the
// rounded rectangle), scaled to cover it, over a fill colour until it has arrived.
// Web addresses come through the pictures' own path (the media provider of the item's engine):
// the media fetcher's bounded client, with no credentials but on the organization's own uploads
// (avatars are public on the server), decoded on a worker at the size drawn in device pixels,
// and kept in its cache. qrc: and file: addresses, and pictures lent from memory ("preview:",
// see PreviewBytes), are decoded at that size directly. A failed load keeps the fill.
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

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    // Loads the picture once the item knows its size and window.
    void updatePolish() override;

private:
    void setImage(QImage image);
    void cancelLoad();
    // The size drawn, in device pixels; empty before the item has a size.
    QSize pixelSize() const;

    QUrl m_source;
    QColor m_fill;
    qreal m_cornerRadius = -1;
    QImage m_image;
    // What the picture shown or loading was asked for.
    QUrl m_loadedSource;
    QSize m_loadedSize;
    std::shared_ptr<CancelToken> m_cancel;
};
