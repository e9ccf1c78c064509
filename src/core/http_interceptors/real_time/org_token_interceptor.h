#pragma once

#include <QString>

#include <memory>

#include "core/http/interceptor.h"
#include "core/http_interceptors/rejected_credential_handler.h"

class TokenReader;

// HTTP Basic authentication for one organization's own client, whatever organization is
// selected. A 401 from that organization's server signs that organization out once, before the
// failure reaches the caller, so the event connection never polls with a dead credential.
class OrgTokenInterceptor : public Interceptor {
public:
    OrgTokenInterceptor(std::shared_ptr<TokenReader> storage, QString baseUrl,
                        RejectedCredentialLookup onRejected = {});
    QCoro::Task<> onRequest(HttpRequest& request) override;
    QCoro::Task<> onError(HttpError& error) override;

private:
    std::shared_ptr<TokenReader> m_storage;
    QString m_baseUrl;
    RejectedCredentialLookup m_onRejected;
};
