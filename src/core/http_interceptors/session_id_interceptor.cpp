/*
 * Adds the selected server's session cookie to a request and, when one is stored, points the
 * request at "/json" instead of "/api/v1".
 */
#include "core/http_interceptors/session_id_interceptor.h"

#include "core/config/app_constants.h"
#include "core/http/origin.h"
#include "core/http_interceptors/credential_marks.h"
#include "core/http_interceptors/token_reader.h"

SessionIdInterceptor::SessionIdInterceptor(std::shared_ptr<TokenReader> storage)
    : m_storage(std::move(storage)) {}

QCoro::Task<> SessionIdInterceptor::onRequest(HttpRequest& request) {
    const bool marked = request.extraFlag(QLatin1String(kSkipBaseUrlInterceptor));
    // Copied once, so that the check, the store read, the mark and the new address concern one
    // server even if the selection changes during the co_await.
    const QString server = AppConstants::baseUrl;
    QStringList cookies = baseCookies(request);
    if (credentialsAllowed(request.url(), server)) {
        const std::optional<QString> sessionId = co_await readCredential(
            m_storage->getSessionId(server), request, "SessionIdInterceptor");
        if (sessionId && !sessionId->isEmpty()) {
            cookies.append(QStringLiteral("__Host-sessionid=") + *sessionId);
            markCredential(request, server, CredentialKind::sessionId, *sessionId);
            // These are the same two exceptions BaseUrlInterceptor makes: such requests may carry
            // the cookie but keep their own address.
            if (!marked && !request.baseUrl.contains(QLatin1String("/corvalund/")))
                request.baseUrl = server + QStringLiteral("/json");
        }
    }
    request.setHeader("Cookie", mergeCookies(cookies));
}
