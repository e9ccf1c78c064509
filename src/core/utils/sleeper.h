#pragma once

#include <QCoroTask>

#include <chrono>
#include <memory>

class CancelToken;

// Waits of the reconnection logic, so they can be replaced by a fake clock in tests.
class Sleeper {
public:
    virtual ~Sleeper() = default;
    // Completes after `delay`, or early when `wake` is cancelled; never fails. Completion comes
    // from the event loop, never inside the caller's or the token's own call.
    virtual QCoro::Task<> sleep(std::chrono::milliseconds delay,
                                std::shared_ptr<CancelToken> wake = nullptr) = 0;
};

// Sleeps on a single-shot timer.
class TimerSleeper : public Sleeper {
public:
    QCoro::Task<> sleep(std::chrono::milliseconds delay,
                        std::shared_ptr<CancelToken> wake = nullptr) override;
};

// Completes on a later turn of the event loop, after everything posted before the call (queued
// signals among them) has been delivered.
QCoro::Task<> nextEventLoopTurn();

// Random numbers of the reconnection logic, replaceable in tests.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    // A whole number from 0 to bound - 1.
    virtual int bounded(int bound) = 0;
};

// Draws from the system's random generator.
class SystemRandomSource : public RandomSource {
public:
    int bounded(int bound) override;
};
