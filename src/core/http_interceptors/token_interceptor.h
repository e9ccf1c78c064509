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

    // True while a logout caused by a 401 runs; shared by every token interceptor.
    static bool logoutRunning() { return s_logoutRunning; }

private:
    // Whether every credential the request carried is still the one stored for the server.
    QCoro::Task<bool> stillStored(const HttpRequest& request, QString server);

    std::shared_ptr<TokenReader> m_storage;
    RejectedCredentialLookup m_onRejected;
    static inline bool s_logoutRunning = false;
};
