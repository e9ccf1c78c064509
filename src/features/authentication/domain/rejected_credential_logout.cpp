/*
 * Starts the deletion of a server's three stored credentials, then awaits them in turn, holding
 * back a failure until the last one has ended.
 */
#include "features/authentication/domain/rejected_credential_logout.h"

#include <exception>

#include "services/token_storage/token_storage.h"

RejectedCredentialLogout::RejectedCredentialLogout(std::shared_ptr<TokenStorage> storage)
    : m_storage(std::move(storage)) {}

QCoro::Task<> RejectedCredentialLogout::logoutAfterRejection(const QString& baseUrl) {
    // This copy lives in the coroutine's frame, while `baseUrl` is a reference that may not
    // outlast the first suspension.
    const QString server = baseUrl.trimmed();
    // Tasks start at once, so the three deletions run side by side.
    QCoro::Task<> deletions[] = {m_storage->deleteToken(server), m_storage->deleteSessionId(server),
                                 m_storage->deleteCsrfToken(server)};
    std::exception_ptr firstFailure;
    for (auto& deletion : deletions) {
        try {
            co_await deletion;
        } catch (...) {
            // First in array order, not in time.
            if (!firstFailure) firstFailure = std::current_exception();
        }
    }
    if (firstFailure) std::rethrow_exception(firstFailure);
}
