#include "core/utils/sleeper.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTimer>

#include <coroutine>

#include <QCoroSignal>

#include "core/http/cancel_token.h"

QCoro::Task<> TimerSleeper::sleep(std::chrono::milliseconds delay,
                                  std::shared_ptr<CancelToken> wake) {
    // The frame resumes through a queued signal, never inside the timer's own emission, so the
    // timer it owns is not destroyed while it is still running its signal.
    CancelToken alarm;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &alarm, &CancelToken::cancel);
    if (wake) {
        QObject::connect(wake.get(), &CancelToken::cancelled, &timer, [&timer] { timer.start(0); });
    }
    timer.start(wake && wake->isCancelled() ? std::chrono::milliseconds(0) : delay);
    co_await qCoro(&alarm, &CancelToken::cancelled);
}

namespace {
// Resumes the awaiting frame from an event posted behind the ones already waiting.
struct PostedResume {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> frame) const {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [frame] { frame.resume(); }, Qt::QueuedConnection);
    }
    void await_resume() const noexcept {}
};
}  // namespace

QCoro::Task<> nextEventLoopTurn() {
    co_await PostedResume{};
}

int SystemRandomSource::bounded(int bound) {
    return static_cast<int>(QRandomGenerator::global()->bounded(bound));
}
