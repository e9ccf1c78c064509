#pragma once

#include <QtQml/qqmlregistration.h>
#include <QMarginsF>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

// The floating call window's geometry over the shell's area. `insets` are the view's system
// insets (zero on a plain desktop window).
namespace call_window {
inline constexpr qreal kMinWidth = 360;
inline constexpr qreal kMinHeight = 260;
inline constexpr qreal kMargin = 16;
inline constexpr qreal kHeaderHeight = 52;  // and a 1 px divider below

// The area less the insets and the margins, each side at least 1.
QSizeF availableSize(QSizeF area, QMarginsF insets);
// 55 % × 60 % of the available size, kept between the minimum and the available size.
QSizeF firstSize(QSizeF available);
// Centred in the available area.
QPointF firstPosition(QSizeF available, QSizeF size, QMarginsF insets);
// Between min(minimum, available) and max(minimum, available) on each axis.
QSizeF clampSize(QSizeF size, QSizeF available);
// Inside the margins as far as the size allows, never left of or above them.
QPointF clampPosition(QPointF position, QSizeF size, QSizeF area, QMarginsF insets);
// The web view's height under the header and its divider, not below 0.
qreal webViewHeight(qreal windowHeight);
}  // namespace call_window

// The window's stored position and size, initialised at its first layout and kept for its
// lifetime; the view binds its geometry to `targetRect` and feeds drags and resizes in.
class CallWindowLayout : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QSizeF area READ area WRITE setArea NOTIFY changed)
    Q_PROPERTY(QMarginsF insets READ insets WRITE setInsets NOTIFY changed)
    Q_PROPERTY(bool minimized READ minimized WRITE setMinimized NOTIFY changed)
    Q_PROPERTY(bool fullscreen READ fullscreen WRITE setFullscreen NOTIFY changed)
    Q_PROPERTY(bool hasDockRect READ hasDockRect WRITE setHasDockRect NOTIFY changed)
    Q_PROPERTY(QRectF dockRect READ dockRect WRITE setDockRect NOTIFY changed)
    Q_PROPERTY(QRectF targetRect READ targetRect NOTIFY changed)

public:
    using QObject::QObject;

    QSizeF area() const { return m_area; }
    void setArea(QSizeF area);
    QMarginsF insets() const { return m_insets; }
    void setInsets(QMarginsF insets);
    bool minimized() const { return m_minimized; }
    void setMinimized(bool minimized);
    bool fullscreen() const { return m_fullscreen; }
    void setFullscreen(bool fullscreen);
    bool hasDockRect() const { return m_hasDockRect; }
    void setHasDockRect(bool has);
    // In the area's coordinates.
    QRectF dockRect() const { return m_dockRect; }
    void setDockRect(QRectF rect);

    // Minimized: the dock rectangle, or 1 × 1 at the stored position; fullscreen: the whole
    // available area; otherwise the stored rectangle. Empty before the first layout.
    QRectF targetRect() const;

    // A pan of the header; nothing in fullscreen.
    Q_INVOKABLE void drag(qreal dx, qreal dy);
    // A pan of the corner handle; nothing in fullscreen or minimized.
    Q_INVOKABLE void resize(qreal dx, qreal dy);

Q_SIGNALS:
    void changed();

private:
    // First layout, then the clamps that follow the area's size.
    void layout();
    QSizeF available() const;

    QSizeF m_area;
    QMarginsF m_insets;
    bool m_minimized = false;
    bool m_fullscreen = false;
    bool m_hasDockRect = false;
    QRectF m_dockRect;
    bool m_initialised = false;
    QPointF m_position;
    QSizeF m_size;
};
