#pragma once

#include <QString>

#include <memory>

#include "core/http/interceptor.h"

class TokenReader;

// The session cookie of a browser sign-in to one organization; moves its requests to the
// server's session-authenticated "/json" paths.
class OrgSessionIdInterceptor : public Interceptor {
public:
    OrgSessionIdInterceptor(std::shared_ptr<TokenReader> storage, QString baseUrl);
    QCoro::Task<> onRequest(HttpRequest& request) override;

private:
    std::shared_ptr<TokenReader> m_storage;
    QString m_baseUrl;
};
