/*
 * Draws a ring that fills clockwise from the top as its value goes from 0 to 1. Setters ignore an
 * unchanged input, otherwise store it, schedule a repaint and emit; paint() draws the arc over the
 * track.
 */
#include "core/views/progress_ring.h"

#include <QPainter>

#include <algorithm>

ProgressRing::ProgressRing(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void ProgressRing::setValue(qreal value) {
    value = std::clamp<qreal>(value, 0, 1);
    // qFuzzyCompare is relative and useless near zero, hence the shift by 1.
    if (qFuzzyCompare(value + 1, m_value + 1)) return;
    m_value = value;
    update();
    Q_EMIT valueChanged();
}

void ProgressRing::setColor(const QColor& color) {
    if (color == m_color) return;
    m_color = color;
    update();
    Q_EMIT colorChanged();
}

void ProgressRing::setTrackColor(const QColor& color) {
    if (color == m_trackColor) return;
    m_trackColor = color;
    update();
    Q_EMIT trackColorChanged();
}

void ProgressRing::setStrokeWidth(qreal width) {
    if (qFuzzyCompare(width, m_strokeWidth)) return;
    m_strokeWidth = width;
    update();
    Q_EMIT strokeWidthChanged();
}

void ProgressRing::paint(QPainter* painter) {
    const qreal side = std::min(width(), height());
    if (side <= m_strokeWidth) return;
    const qreal inset = m_strokeWidth / 2;
    // The pen straddles its path, so the inset keeps the stroke inside: 40 by 24 with stroke 4
    // gives a 20-wide circle at (10, 2).
    const QRectF circle((width() - side) / 2 + inset, (height() - side) / 2 + inset,
                        side - m_strokeWidth, side - m_strokeWidth);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(Qt::NoBrush);
    if (m_trackColor.alpha() > 0) {
        painter->setPen(QPen(m_trackColor, m_strokeWidth));
        painter->drawEllipse(circle);
    }
    if (m_value <= 0) return;
    QPen pen(m_color, m_strokeWidth);
    // The default square cap would lengthen the arc at both ends.
    pen.setCapStyle(Qt::FlatCap);
    // A value of 0.25 spans -1440, ending at three o'clock.
    painter->setPen(pen);
    // Angles in sixteenths of a degree, counter-clockwise from three o'clock.
    painter->drawArc(circle, 90 * 16, -qRound(m_value * 360 * 16));
}
