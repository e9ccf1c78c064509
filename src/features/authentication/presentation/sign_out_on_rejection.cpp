/*
 * Routes a rejected credential by server: when the normalized address matches the current one it
 * awaits the cubit's logout, otherwise RejectedCredentialLogout handles it with the token storage.
 */
#include "features/authentication/presentation/sign_out_on_rejection.h"

#include "core/utils/helpers.h"
#include "features/authentication/domain/rejected_credential_logout.h"
#include "features/authentication/presentation/auth_cubit.h"

SignOutOnRejection::SignOutOnRejection(std::shared_ptr<AuthCubit> auth,
                                       std::shared_ptr<TokenStorage> storage)
    : m_auth(std::move(auth)), m_storage(std::move(storage)) {}

QCoro::Task<> SignOutOnRejection::logoutAfterRejection(const QString& baseUrl) {
    // The local copy keeps the cubit alive while logout is suspended, even if this object goes
    // away.
    const auto auth = m_auth;
    if (auth &&
        normalizeServerAddress(baseUrl) == normalizeServerAddress(AuthCubit::currentAddress())) {
        co_await auth->logout();
        co_return;
    }
    RejectedCredentialLogout other(m_storage);
    co_await other.logoutAfterRejection(baseUrl);
}
