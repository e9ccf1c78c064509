#pragma once

#include <functional>

// The program's window as notifications need it: brought forward on a click, and a way to run
// something once it has drawn its next frame. Implemented over the main window.
class WindowActivation {
public:
    virtual ~WindowActivation() = default;

    virtual bool isMinimized() const = 0;
    virtual void restore() = 0;
    virtual void show() = 0;
    virtual void focus() = 0;
    // Runs the action once, after the next frame; an action still waiting when the window goes
    // away is dropped (it may hold what holds the window).
    virtual void afterNextFrame(std::function<void()> action) = 0;
};
