#pragma once

// Frames stepped by hand for the scrolling benchmarks: each frame advances the animation clock by
// one 60 Hz period (a flick moves as it would at that rate) and then draws at once, so the time
// a frame takes is the GUI thread's work for it alone (moving the list, making and dropping rows,
// polish, sync, render), with no waiting for a timer in it.
#include <QAnimationDriver>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QQuickItem>
#include <QQuickWindow>

namespace stepped_frames {
constexpr int kFrameMs = 16;
constexpr qint64 kBudgetNs = 16'000'000;
constexpr int kMaxFrames = 20000;

// The animation clock, advanced by the frame loop instead of a timer.
class SteppedAnimationDriver : public QAnimationDriver {
public:
    qint64 elapsed() const override { return m_now; }
    void step() {
        m_now += kFrameMs;
        advance();
    }

protected:
    // The timer counts from each start: between flicks it stops, and its time with it.
    void start() override {
        m_now = 0;
        QAnimationDriver::start();
    }

private:
    qint64 m_now = 0;
};

struct Frames {
    int drawn = 0;
    int slow = 0;
};

// Flicks the list at its own flick velocity (or at `velocity` px/s, when given), flick after
// flick, toward its end (`towardEnd`) or its beginning, until it rests there; draws each frame as
// it comes.
inline Frames flickThrough(QQuickWindow& window, QQuickItem& list, SteppedAnimationDriver& driver,
                           bool towardEnd, int maxFrames = kMaxFrames, qreal velocity = 0) {
    Frames frames;
    int swapped = 0;
    const auto counting =
        QObject::connect(&window, &QQuickWindow::frameSwapped, [&swapped] { ++swapped; });
    // A flick is bounded by the list's own maximum: a faster one raises it for its time.
    const QVariant ownMaximum = list.property("maximumFlickVelocity");
    if (velocity <= 0)
        velocity = ownMaximum.toReal();
    else
        list.setProperty("maximumFlickVelocity", velocity);
    const char* rest = towardEnd ? "atYEnd" : "atYBeginning";
    for (int i = 0; i < maxFrames; ++i) {
        if (!list.property("moving").toBool()) {
            if (list.property(rest).toBool()) break;
            QMetaObject::invokeMethod(&list, "flick", Q_ARG(qreal, 0),
                                      Q_ARG(qreal, towardEnd ? -velocity : velocity));
        }
        QElapsedTimer clock;
        clock.start();
        const int before = swapped;
        driver.step();
        QEvent request(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(&window, &request);
        QCoreApplication::processEvents();
        // Rows gone from view are deleted later, which the program's event loop does between
        // frames; this loop runs outside it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const qint64 spent = clock.nsecsElapsed();
        if (swapped == before) continue;
        ++frames.drawn;
        if (spent > kBudgetNs) ++frames.slow;
    }
    QObject::disconnect(counting);
    list.setProperty("maximumFlickVelocity", ownMaximum);
    return frames;
}
}  // namespace stepped_frames
