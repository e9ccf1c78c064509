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
    // What the rejected request waits for. The event connection's own client waits only for
    // the credentials' deletion: the sign-out stops that connection, which would wait in turn
    // for the very request that is waiting here.
    enum class Wait { forSignOut, forDeletion };

    SignOutOnRejection(std::shared_ptr<AuthCubit> auth, std::shared_ptr<TokenStorage> storage,
                       Wait wait = Wait::forSignOut);
    QCoro::Task<> logoutAfterRejection(const QString& baseUrl) override;

private:
    std::shared_ptr<AuthCubit> m_auth;
    std::shared_ptr<TokenStorage> m_storage;
    Wait m_wait;
};
