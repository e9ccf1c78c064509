#pragma once

#include <memory>

#include "core/http/interceptor.h"

class TokenReader;

// Adds the session cookie of a browser sign-in and moves the request to the server's
// session-authenticated "/json" paths.
class SessionIdInterceptor : public Interceptor {
public:
    explicit SessionIdInterceptor(std::shared_ptr<TokenReader> storage);
    QCoro::Task<> onRequest(HttpRequest& request) override;

private:
    std::shared_ptr<TokenReader> m_storage;
};
