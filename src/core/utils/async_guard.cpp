#include "core/utils/async_guard.h"

Q_LOGGING_CATEGORY(lcSwallowed, "corvalund.swallowed", QtWarningMsg)

void inspectError(std::exception_ptr error, const char* where) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        qCDebug(lcSwallowed) << where << e.what();
    } catch (...) {
        qCDebug(lcSwallowed) << where << "unknown error";
    }
}
