/*
 * Keeps the state of the one open call and announces each change. The methods copy the current
 * state or start a fresh one, edit it and hand it to publish, which stores it before emitting, so
 * listeners that read state() see the new value.
 */
#include "features/call/call_cubit.h"

void CallCubit::openCall(const QString& meetUrl) {
    CallState next;
    next.isCallActive = true;
    next.meetUrl = meetUrl;
    publish(std::move(next));
}

void CallCubit::closeCall() {
    publish(CallState{});
}

void CallCubit::minimizeCall() {
    if (!m_state.isCallActive) return;
    CallState next = m_state;
    next.isMinimized = true;
    // A call is never both minimized and fullscreen; toggleFullscreen clears the other mark for
    // the same reason.
    next.isFullscreen = false;
    publish(std::move(next));
}

void CallCubit::restoreCall() {
    if (!m_state.isCallActive) return;
    CallState next = m_state;
    next.isMinimized = false;
    publish(std::move(next));
}

void CallCubit::toggleFullscreen() {
    if (!m_state.isCallActive) return;
    CallState next = m_state;
    next.isFullscreen = !next.isFullscreen;
    next.isMinimized = false;
    publish(std::move(next));
}

void CallCubit::updateDockRect(std::optional<QRectF> rect) {
    if (!m_state.isCallActive && !rect) return;
    CallState next = m_state;
    next.dockRect = rect;
    publish(std::move(next));
}

void CallCubit::updateDockRect(const QVariant& rect) {
    if (rect.isNull() || !rect.isValid() || !rect.canConvert<QRectF>()) {
        // Spelling out the optional type selects the other overload instead of calling this one
        // again.
        updateDockRect(std::optional<QRectF>());
        return;
    }
    updateDockRect(std::optional<QRectF>(rect.toRectF()));
}

void CallCubit::publish(CallState state) {
    m_state = std::move(state);
    Q_EMIT stateChanged(m_state);
}
