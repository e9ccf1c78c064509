#pragma once

#include <QObject>

#include <QCoroSignal>
#include <QCoroTask>

#include <exception>
#include <functional>
#include <memory>

namespace joined_run_detail {
// Tells the callers who joined a run that it has ended.
class Ended : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void ended();
};
}  // namespace joined_run_detail

// One run of a load at a time for one key (an organization, say), shared by whoever asks for
// it while it runs: the first call starts it; a later call with the same key waits for the end
// of that run instead of starting another, and learns its failure. A call with another key
// starts a run of its own, which from then on is the one to join; the earlier run goes on to
// its end unjoined. A run may end after its owner is gone.
template <typename Key>
class JoinedRun {
public:
    JoinedRun() : m_current(std::make_shared<std::shared_ptr<Run>>()) {}

    QCoro::Task<> run(Key key, std::function<QCoro::Task<>()> load) {
        const std::shared_ptr<std::shared_ptr<Run>> slot = m_current;
        if (const std::shared_ptr<Run> running = *slot; running && running->key == key) {
            co_await qCoro(running->signal.get(), &joined_run_detail::Ended::ended);
            if (running->failure) std::rethrow_exception(running->failure);
            co_return;
        }
        const auto started = std::make_shared<Run>();
        started->key = key;
        *slot = started;
        try {
            QCoro::Task<> loading = load();
            co_await loading;
        } catch (...) {
            started->failure = std::current_exception();
        }
        if (*slot == started) slot->reset();
        Q_EMIT started->signal->ended();
        if (started->failure) std::rethrow_exception(started->failure);
    }

    // A run of this key is under way.
    bool isRunning(const Key& key) const { return *m_current && (*m_current)->key == key; }

private:
    struct Run {
        Key key{};
        std::exception_ptr failure;
        std::unique_ptr<joined_run_detail::Ended> signal =
            std::make_unique<joined_run_detail::Ended>();
    };
    std::shared_ptr<std::shared_ptr<Run>> m_current;
};
