/*
 * Fetches the index digest, awaiting it inside the try so that failures reach inspectError()
 * before being rethrown.
 */
#include "features/update/domain/use_cases/version_config_use_cases.h"

#include "core/utils/async_guard.h"

QCoro::Task<QString> GetVersionConfigShaUseCase::call() {
    try {
        co_return co_await m_repository->getVersionConfigSha();
    } catch (...) {
        inspectError(std::current_exception(), "GetVersionConfigShaUseCase");
        throw;
    }
}
