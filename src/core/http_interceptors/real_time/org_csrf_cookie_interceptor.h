#pragma once

#include <QString>

#include <memory>

#include "core/http/interceptor.h"

class TokenReader;

// The CSRF cookie and header of a browser sign-in to one organization, with that organization's
// address as Referer.
class OrgCsrfCookieInterceptor : public Interceptor {
public:
    OrgCsrfCookieInterceptor(std::shared_ptr<TokenReader> storage, QString baseUrl);
    QCoro::Task<> onRequest(HttpRequest& request) override;

private:
    std::shared_ptr<TokenReader> m_storage;
    QString m_baseUrl;
};
