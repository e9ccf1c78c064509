#pragma once

#include <memory>

#include "core/http/interceptor.h"
#include "core/http_interceptors/rejected_credential_handler.h"

class TokenReader;

// Adds HTTP Basic authentication (e-mail and API key) for the selected server, and signs that
// server out once when it rejects the credential.
class TokenInterceptor : public Interceptor {
public:
    TokenInterceptor(std::shared_ptr<TokenReader> storage, RejectedCredentialLookup onRejected);
    QCoro::Task<> onRequest(HttpRequest& request) override;
    QCoro::Task<> onError(HttpError& error) override;

private:
    std::shared_ptr<TokenReader> m_storage;
    RejectedCredentialLookup m_onRejected;
};
