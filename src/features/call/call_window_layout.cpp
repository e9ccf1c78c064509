/*
 * Computes where the floating call window sits inside an area reduced by insets and a margin. The
 * free functions do the geometry; CallWindowLayout stores the area, the flags and the user's size
 * and position, and signals changes. The first non-empty area sets a centred default, and later
 * area or inset changes only clamp what is stored. targetRect derives the shown rectangle from
 * that state, so minimizing or going fullscreen does not overwrite the normal size and position.
 */
#include "features/call/call_window_layout.h"

#include <algorithm>

namespace call_window {
namespace {
// Between the smaller and the larger of the two bounds: on an area smaller than the minimum
// the available size wins as the lower bound.
qreal between(qreal value, qreal a, qreal b) {
    // std::clamp requires its lower bound not to exceed the upper one; ordering the bounds here
    // guarantees that even when the available size is below the minimum.
    return std::clamp(value, std::min(a, b), std::max(a, b));
}
}  // namespace

QSizeF availableSize(QSizeF area, QMarginsF insets) {
    // The margin is taken off on both sides, and the floor of 1 keeps the size positive when
    // insets and margins use up the area.
    return {std::max<qreal>(1, area.width() - insets.left() - insets.right() - 2 * kMargin),
            std::max<qreal>(1, area.height() - insets.top() - insets.bottom() - 2 * kMargin)};
}

QSizeF firstSize(QSizeF available) {
    // An available 1000 by 800 gives 550 by 480 before the minimum size is applied.
    return {between(available.width() * 0.55, kMinWidth, available.width()),
            between(available.height() * 0.6, kMinHeight, available.height())};
}

QPointF firstPosition(QSizeF available, QSizeF size, QMarginsF insets) {
    // Half of the unused space goes before the window: 1000 available and a width of 550 put it
    // 225 right of the left margin.
    return {insets.left() + kMargin + (available.width() - size.width()) / 2,
            insets.top() + kMargin + (available.height() - size.height()) / 2};
}

QSizeF clampSize(QSizeF size, QSizeF available) {
    return {between(size.width(), kMinWidth, available.width()),
            between(size.height(), kMinHeight, available.height())};
}

QPointF clampPosition(QPointF position, QSizeF size, QSizeF area, QMarginsF insets) {
    const qreal left = insets.left() + kMargin;
    const qreal top = insets.top() + kMargin;
    // When the window does not fit, the right limit would fall below the left one; raising it to
    // left keeps the clamp valid and pins the window to the left edge. The bottom limit works the
    // same way.
    const qreal right = std::max(left, area.width() - size.width() - insets.right() - kMargin);
    const qreal bottom = std::max(top, area.height() - size.height() - insets.bottom() - kMargin);
    return {std::clamp(position.x(), left, right), std::clamp(position.y(), top, bottom)};
}

qreal webViewHeight(qreal windowHeight) {
    return std::max<qreal>(0, windowHeight - kHeaderHeight - 1);
}
}  // namespace call_window

using namespace call_window;

void CallWindowLayout::setArea(QSizeF area) {
    if (area == m_area) return;
    m_area = area;
    layout();
    Q_EMIT changed();
}

void CallWindowLayout::setInsets(QMarginsF insets) {
    if (insets == m_insets) return;
    m_insets = insets;
    layout();
    Q_EMIT changed();
}

void CallWindowLayout::setMinimized(bool minimized) {
    if (minimized == m_minimized) return;
    m_minimized = minimized;
    // No new layout is needed: targetRect reads the flag, and the stored rectangle stays ready for
    // the restore.
    Q_EMIT changed();
}

void CallWindowLayout::setFullscreen(bool fullscreen) {
    if (fullscreen == m_fullscreen) return;
    m_fullscreen = fullscreen;
    Q_EMIT changed();
}

void CallWindowLayout::setHasDockRect(bool has) {
    if (has == m_hasDockRect) return;
    m_hasDockRect = has;
    Q_EMIT changed();
}

void CallWindowLayout::setDockRect(QRectF rect) {
    if (rect == m_dockRect) return;
    m_dockRect = rect;
    Q_EMIT changed();
}

QSizeF CallWindowLayout::available() const {
    return availableSize(m_area, m_insets);
}

void CallWindowLayout::layout() {
    // Until the area has a positive width and height nothing is initialised, so insets that arrive
    // first cannot fix a default size for an empty area.
    if (m_area.isEmpty()) return;
    if (!m_initialised) {
        m_size = firstSize(available());
        m_position = firstPosition(available(), m_size, m_insets);
        m_initialised = true;
    }
    // The size is clamped before the position because the position's limits depend on it. A window
    // that still fits keeps the user's choice.
    m_size = clampSize(m_size, available());
    m_position = clampPosition(m_position, m_size, m_area, m_insets);
}

QRectF CallWindowLayout::targetRect() const {
    if (!m_initialised) return {};
    // Minimized is tested before fullscreen and wins when both flags are set. Without a dock
    // rectangle the window shrinks to a 1 by 1 spot at its clamped position.
    if (m_minimized) {
        if (m_hasDockRect) return m_dockRect;
        const QSizeF dot(1, 1);
        return {clampPosition(m_position, dot, m_area, m_insets), dot};
    }
    if (m_fullscreen)
        return {QPointF(m_insets.left() + kMargin, m_insets.top() + kMargin), available()};
    return {m_position, m_size};
}

void CallWindowLayout::drag(qreal dx, qreal dy) {
    if (m_fullscreen || m_minimized || !m_initialised) return;
    // Movement past a limit is dropped: at x 300 with a right limit of 320, a drag of 50 ends at
    // 320.
    m_position = clampPosition(m_position + QPointF(dx, dy), m_size, m_area, m_insets);
    Q_EMIT changed();
}

void CallWindowLayout::resize(qreal dx, qreal dy) {
    if (m_fullscreen || m_minimized || !m_initialised) return;
    m_size = clampSize(m_size + QSizeF(dx, dy), available());
    // The larger size lowers the right and bottom limits, so a window that grows past an edge is
    // moved back inside.
    m_position = clampPosition(m_position, m_size, m_area, m_insets);
    Q_EMIT changed();
}
