#pragma once

#include <QList>

#include <chrono>
#include <memory>

#include "core/utils/sleeper.h"

class CancelToken;

// A clock for the reconnection logic that never waits. Every pause asked for is recorded; it
// ends on the next turn of the event loop, or, while holding, when the test releases it. A
// pause woken by its token ends at once as with the real clock.
class FakeSleeper : public Sleeper {
public:
    QCoro::Task<> sleep(std::chrono::milliseconds delay,
                        std::shared_ptr<CancelToken> wake = nullptr) override;

    void setHolding(bool holding) { m_holding = holding; }
    // Ends the oldest held pause; false when none is held.
    bool releaseOne();
    void releaseAll();
    int heldCount() const { return static_cast<int>(m_held.size()); }
    // Every pause asked for, in order.
    const QList<std::chrono::milliseconds>& pauses() const { return m_pauses; }

private:
    bool m_holding = false;
    QList<std::chrono::milliseconds> m_pauses;
    QList<std::shared_ptr<CancelToken>> m_held;
};

// Hands out the given numbers in turn (repeating them), and records each bound asked for.
class FakeRandom : public RandomSource {
public:
    explicit FakeRandom(QList<int> values = {0}) : m_values(std::move(values)) {}
    int bounded(int bound) override;
    const QList<int>& bounds() const { return m_bounds; }

private:
    QList<int> m_values;
    QList<int> m_bounds;
    qsizetype m_next = 0;
};
