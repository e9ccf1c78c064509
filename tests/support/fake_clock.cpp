/*
 * Lets a test decide when pauses end and which random numbers come out. Each pause is recorded,
 * then awaits a gate token of its own, which is cancelled from the event loop, by the pause's wake
 * token or by a release.
 */
#include "fake_clock.h"

#include <QTimer>

#include <QCoroSignal>

#include "core/http/cancel_token.h"

namespace {
// Deferred by a zero timer because sleep awaits the signal only after this call: a cancel made at
// once would be missed and the pause would never end.
void openSoon(const std::shared_ptr<CancelToken>& gate) {
    QTimer::singleShot(0, gate.get(), [raw = gate.get()] { raw->cancel(); });
}
}  // namespace

QCoro::Task<> FakeSleeper::sleep(std::chrono::milliseconds delay,
                                 std::shared_ptr<CancelToken> wake) {
    m_pauses.append(delay);
    const auto gate = std::make_shared<CancelToken>();
    if (wake) {
        QObject::connect(wake.get(), &CancelToken::cancelled, gate.get(),
                         [raw = gate.get()] { raw->cancel(); });
    }
    if (!m_holding || (wake && wake->isCancelled())) {
        openSoon(gate);
    } else {
        m_held.append(gate);
    }
    // The signal resumes this frame queued, from the event loop.
    co_await qCoro(gate.get(), &CancelToken::cancelled);
    m_held.removeOne(gate);  // woken by its token rather than released
}

bool FakeSleeper::releaseOne() {
    while (!m_held.isEmpty()) {
        const auto gate = m_held.takeFirst();
        if (!gate->isCancelled()) {
            gate->cancel();
            return true;
        }
    }
    return false;
}

void FakeSleeper::releaseAll() {
    while (releaseOne()) {
    }
}

int FakeRandom::bounded(int bound) {
    m_bounds.append(bound);
    // Wraps round the list: values {3, 5} give 3, 5, 3. The list must not be empty, and the bound
    // does not limit the value.
    const int value = m_values.at(m_next % m_values.size());
    ++m_next;
    return value;
}
