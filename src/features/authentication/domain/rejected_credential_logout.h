#pragma once

#include <memory>

#include "core/http_interceptors/rejected_credential_handler.h"

class TokenStorage;

// The sign-out that follows a rejected credential until the sign-in state holder takes it over:
// deletes the server's three stored credentials together. Each deletion runs even when another
// fails; the first failure is raised afterwards.
class RejectedCredentialLogout : public RejectedCredentialHandler {
public:
    explicit RejectedCredentialLogout(std::shared_ptr<TokenStorage> storage);
    QCoro::Task<> logoutAfterRejection(const QString& baseUrl) override;

private:
    std::shared_ptr<TokenStorage> m_storage;
};
