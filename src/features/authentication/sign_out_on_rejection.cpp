/*
 * Logs out a server whose credential was rejected, in an order set by the wait mode. For the
 * current server, forSignOut awaits the cubit's full logout; forDeletion awaits only the
 * credential deletion and then starts the logout unawaited. Another server gets the deletion
 * alone.
 */
#include "features/authentication/sign_out_on_rejection.h"

#include "core/utils/async_guard.h"
#include "core/utils/helpers.h"
#include "features/authentication/auth_cubit.h"
#include "features/authentication/domain/rejected_credential_logout.h"

SignOutOnRejection::SignOutOnRejection(std::shared_ptr<AuthCubit> auth,
                                       std::shared_ptr<TokenStorage> storage, Wait wait)
    : m_auth(std::move(auth)), m_storage(std::move(storage)), m_wait(wait) {}

QCoro::Task<> SignOutOnRejection::logoutAfterRejection(const QString& baseUrl) {
    const auto auth = m_auth;
    const bool current = auth && normalizeServerAddress(baseUrl) ==
                                     normalizeServerAddress(AuthCubit::currentAddress());
    if (current && m_wait == Wait::forSignOut) {
        co_await auth->logout();
        co_return;
    }
    RejectedCredentialLogout deletion(m_storage);
    co_await deletion.logoutAfterRejection(baseUrl);
    // Uses only locals, since this object may be gone after the await.
    if (current) fireAndForget(auth->logout(), "SignOutOnRejection.logout");
}
