#pragma once

#include <memory>

#include "core/http/interceptor.h"

class TokenReader;

// Adds the CSRF cookie and header of a browser sign-in, with the selected server as Referer.
class CsrfCookieInterceptor : public Interceptor {
public:
    explicit CsrfCookieInterceptor(std::shared_ptr<TokenReader> storage);
    QCoro::Task<> onRequest(HttpRequest& request) override;

private:
    std::shared_ptr<TokenReader> m_storage;
};
