#include "core/utils/async_guard.h"

// Info and above by default: a dropped failure is never silent.
Q_LOGGING_CATEGORY(lcSwallowed, "corvalund.swallowed", QtInfoMsg)

void inspectError(std::exception_ptr error, const char* where) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        qCInfo(lcSwallowed) << where << e.what();
    } catch (...) {
        qCInfo(lcSwallowed) << where << "unknown error";
    }
}
