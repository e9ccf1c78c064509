/*
 * Adds one organization's stored session cookie to its requests and switches them to the "/json"
 * paths. Without a stored session the address stays as it was, and only the Cookie header is
 * rewritten.
 */
#include "core/http_interceptors/real_time/org_session_id_interceptor.h"

#include <QUrl>

#include "core/http/origin.h"
#include "core/http_interceptors/credential_marks.h"
#include "core/http_interceptors/token_reader.h"

namespace {
// The same address with "/json" as its whole path.
QString withJsonPath(const QString& baseUrl) {
    // setPath replaces the path and leaves scheme, host and port alone, so a base ending in
    // "/api/v1" ends in "/json" instead.
    QUrl url(baseUrl);
    url.setPath(QStringLiteral("/json"));
    return url.toString();
}
}  // namespace

OrgSessionIdInterceptor::OrgSessionIdInterceptor(std::shared_ptr<TokenReader> storage,
                                                 QString baseUrl)
    : m_storage(std::move(storage)), m_baseUrl(std::move(baseUrl)) {}

QCoro::Task<> OrgSessionIdInterceptor::onRequest(HttpRequest& request) {
    QStringList cookies = baseCookies(request);
    if (credentialsAllowed(request.url(), m_baseUrl)) {
        const std::optional<QString> sessionId = co_await readCredential(
            m_storage->getSessionId(m_baseUrl), request, "OrgSessionIdInterceptor");
        if (sessionId && !sessionId->isEmpty()) {
            cookies.append(QStringLiteral("__Host-sessionid=") + *sessionId);
            markCredential(request, m_baseUrl, CredentialKind::sessionId, *sessionId);
            // The address moves only once a session cookie is present, and one already ending in
            // "/json" is left untouched.
            if (!request.baseUrl.endsWith(QLatin1String("/json")))
                request.baseUrl = withJsonPath(request.baseUrl);
        }
    }
    request.setHeader("Cookie", mergeCookies(cookies));
}
