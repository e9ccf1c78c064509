#pragma once

#include <QLoggingCategory>

#include <QCoroTask>

#include <exception>

Q_DECLARE_LOGGING_CATEGORY(lcSwallowed)

// Hands an error that nothing above will handle to the debugger's inspection point: it is
// logged with its origin under "corvalund.swallowed" (info level, shown by default) and
// dropped. Errors that reach here never carry secrets in their text.
void inspectError(std::exception_ptr error, const char* where);

// Runs a task to its end without anyone awaiting it; its failure goes to inspectError. Tasks
// started from signals and views go through here, so no exception reaches the event loop.
template <typename T>
void fireAndForget(QCoro::Task<T>&& task, const char* where) {
    [](QCoro::Task<T> running, const char* label) -> QCoro::Task<> {
        try {
            co_await running;
        } catch (...) {
            inspectError(std::current_exception(), label);
        }
    }(std::move(task), where);
}
