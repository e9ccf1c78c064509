#pragma once

#include <QPointer>
#include <QQuickWindow>

#include <functional>
#include <memory>

#include "services/notifications/window_activation.h"

// The program's window as the rest of the program handles it: whether it is minimized,
// bringing it forward, and running something after its next frame. One per process; the root
// view attaches its window. Without a window every operation does nothing.
class WindowManager : public WindowActivation {
public:
    static std::shared_ptr<WindowManager> instance();

    // Start-up's second step: the window system is up once it offers a screen. Throws
    // std::runtime_error when it does not.
    static void ensureInitialized();

    void attach(QQuickWindow* window) { m_window = window; }
    QQuickWindow* window() const { return m_window; }

    bool isMinimized() const override;
    void restore() override;
    void show() override;
    void focus() override;
    void afterNextFrame(std::function<void()> action) override;

private:
    QPointer<QQuickWindow> m_window;
};
