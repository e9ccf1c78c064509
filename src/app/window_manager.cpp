/*
 * Wraps one shared window behind a weak pointer that clears itself when the window is destroyed,
 * so each operation checks it first.
 */
#include "app/window_manager.h"

#include <QGuiApplication>
#include <QScreen>

#include <stdexcept>

std::shared_ptr<WindowManager> WindowManager::instance() {
    static const auto manager = std::make_shared<WindowManager>();
    return manager;
}

void WindowManager::ensureInitialized() {
    if (!QGuiApplication::primaryScreen())
        throw std::runtime_error("the window system has no screen");
}

bool WindowManager::isMinimized() const {
    return m_window && m_window->windowState() == Qt::WindowMinimized;
}

void WindowManager::restore() {
    // showNormal also ends a maximized or full-screen state, so it runs only for a minimized
    // window.
    if (m_window && isMinimized()) m_window->showNormal();
}

void WindowManager::show() {
    if (m_window) m_window->show();
}

void WindowManager::focus() {
    if (!m_window) return;
    m_window->raise();
    m_window->requestActivate();
}

void WindowManager::afterNextFrame(std::function<void()> action) {
    if (!m_window) return;
    // The window is the context: an action still waiting when it goes is dropped with it.
    QObject::connect(
        m_window, &QQuickWindow::frameSwapped, m_window, [action = std::move(action)] { action(); },
        Qt::SingleShotConnection);
    // Requests a repaint: an idle window swaps no frames, and the action would wait until
    // something else redrew it.
    m_window->update();
}
