/*
 * Carries out the sign-in repository's operations against two backends: the password request goes
 * to the remote data source, the six save and delete operations go to the credential store. The
 * store's tasks are wrapped so that a failure is reported under the operation's name. The password
 * request is not wrapped, so its failure goes straight to the caller.
 */
#include "features/authentication/data/repositories/auth_repository_impl.h"

#include "core/utils/async_guard.h"

namespace {
// The store's task, awaited; its failure is shown to the inspection hook, then raised again.
QCoro::Task<> inspected(QCoro::Task<> task, const char* where) {
    // The task is a by-value parameter and lives in this coroutine's frame while it is awaited.
    // `where` is only a pointer and must outlive the wait, as the string literals passed below do.
    try {
        co_await task;
    } catch (...) {
        inspectError(std::current_exception(), where);
        throw;
    }
}
}  // namespace

QCoro::Task<ApiKeyEntity> AuthRepositoryImpl::fetchApiKey(ApiKeyRequestEntity request) {
    // This copy keeps the data source alive if the repository is destroyed while the request runs.
    const auto remote = m_remote;
    ApiKeyRequestDto dto = ApiKeyRequestDto::fromEntity(request);
    auto sending = remote->fetchApiKey(std::move(dto));
    const FetchApiKeyResponseDto answer = co_await sending;
    co_return answer.toEntity();
}

QCoro::Task<> AuthRepositoryImpl::saveToken(QString baseUrl, QString email, QString apiKey) {
    return inspected(m_storage->saveToken(std::move(baseUrl), std::move(email), std::move(apiKey)),
                     "AuthRepository.saveToken");
}

QCoro::Task<> AuthRepositoryImpl::saveSessionId(QString baseUrl, QString sessionId) {
    return inspected(m_storage->saveSessionIdCookie(std::move(baseUrl), std::move(sessionId)),
                     "AuthRepository.saveSessionId");
}

QCoro::Task<> AuthRepositoryImpl::saveCsrfToken(QString baseUrl, QString csrfToken) {
    return inspected(m_storage->saveCsrfTokenCookie(std::move(baseUrl), std::move(csrfToken)),
                     "AuthRepository.saveCsrfToken");
}

QCoro::Task<> AuthRepositoryImpl::deleteToken(QString baseUrl) {
    return inspected(m_storage->deleteToken(std::move(baseUrl)), "AuthRepository.deleteToken");
}

QCoro::Task<> AuthRepositoryImpl::deleteSessionId(QString baseUrl) {
    return inspected(m_storage->deleteSessionId(std::move(baseUrl)),
                     "AuthRepository.deleteSessionId");
}

QCoro::Task<> AuthRepositoryImpl::deleteCsrfToken(QString baseUrl) {
    return inspected(m_storage->deleteCsrfToken(std::move(baseUrl)),
                     "AuthRepository.deleteCsrfToken");
}
