#pragma once

#include <memory>

#include "core/http/interceptor.h"

class TokenStorage;

// Adds the CSRF cookie and header of a browser sign-in, with the selected server as Referer.
class CsrfCookieInterceptor : public Interceptor {
public:
    explicit CsrfCookieInterceptor(std::shared_ptr<TokenStorage> storage);
    QCoro::Task<> onRequest(HttpRequest& request) override;

private:
    std::shared_ptr<TokenStorage> m_storage;
};
