#pragma once

#include <memory>

#include "core/http_interceptors/rejected_credential_handler.h"

class AuthCubit;
class TokenStorage;

// A server rejected its stored credential: the current organization is logged out through the
// sign-in state holder (connection stopped, credentials deleted, signed-out state shown); any
// other server only loses its stored credentials.
class SignOutOnRejection : public RejectedCredentialHandler {
public:
    SignOutOnRejection(std::shared_ptr<AuthCubit> auth, std::shared_ptr<TokenStorage> storage);
    QCoro::Task<> logoutAfterRejection(const QString& baseUrl) override;

private:
    std::shared_ptr<AuthCubit> m_auth;
    std::shared_ptr<TokenStorage> m_storage;
};
