#pragma once

#include <QEventLoop>
#include <QTimer>

#include <QCoroTask>

#include <exception>
#include <optional>
#include <stdexcept>

// Runs a task to its end in a nested event loop and hands back its value or rethrows its
// failure (QCoro::waitFor would hang on a failure). A task that is still running after 30 s
// fails the test instead of hanging it.
namespace test_support {
namespace detail {
template <typename T>
struct TaskOutcome {
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;
    QEventLoop loop;
};

template <>
struct TaskOutcome<void> {
    std::exception_ptr error;
    bool done = false;
    QEventLoop loop;
};

template <typename T>
QCoro::Task<> runTask(QCoro::Task<T>& task, TaskOutcome<T>& outcome) {
    try {
        if constexpr (std::is_void_v<T>) {
            co_await task;
        } else {
            outcome.value.emplace(co_await task);
        }
    } catch (...) {
        outcome.error = std::current_exception();
    }
    outcome.done = true;
    outcome.loop.quit();
}
}  // namespace detail

template <typename T>
T await(QCoro::Task<T> task) {
    detail::TaskOutcome<T> outcome;
    detail::runTask(task, outcome);
    if (!outcome.done) {
        QTimer::singleShot(30000, &outcome.loop, [&] { outcome.loop.quit(); });
        outcome.loop.exec();
    }
    if (!outcome.done) throw std::runtime_error("the task did not finish within 30 s");
    if (outcome.error) std::rethrow_exception(outcome.error);
    if constexpr (!std::is_void_v<T>) return std::move(*outcome.value);
}
}  // namespace test_support
