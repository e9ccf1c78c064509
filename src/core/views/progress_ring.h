#pragma once

#include <QColor>
#include <QQuickPaintedItem>

// A determinate circular progress: a track circle and, over it, the arc of the value's share,
// clockwise from the top, both of the given stroke width inside the item's square.
class ProgressRing : public QQuickPaintedItem {
    Q_OBJECT
    // 0..1; values outside are clamped.
    Q_PROPERTY(qreal value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(QColor trackColor READ trackColor WRITE setTrackColor NOTIFY trackColorChanged)
    Q_PROPERTY(qreal strokeWidth READ strokeWidth WRITE setStrokeWidth NOTIFY strokeWidthChanged)

public:
    explicit ProgressRing(QQuickItem* parent = nullptr);

    qreal value() const { return m_value; }
    void setValue(qreal value);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    QColor trackColor() const { return m_trackColor; }
    void setTrackColor(const QColor& color);
    qreal strokeWidth() const { return m_strokeWidth; }
    void setStrokeWidth(qreal width);

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void valueChanged();
    void colorChanged();
    void trackColorChanged();
    void strokeWidthChanged();

private:
    qreal m_value = 0;
    QColor m_color;
    QColor m_trackColor = Qt::transparent;
    qreal m_strokeWidth = 3;
};
