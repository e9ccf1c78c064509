/*
 * Does for one fixed organization what CsrfCookieInterceptor does for the selected server: the
 * address given at construction decides the check, the store lookup, the Referer and the mark.
 */
#include "core/http_interceptors/real_time/org_csrf_cookie_interceptor.h"

#include "core/http/origin.h"
#include "core/http_interceptors/credential_marks.h"
#include "core/http_interceptors/token_reader.h"

OrgCsrfCookieInterceptor::OrgCsrfCookieInterceptor(std::shared_ptr<TokenReader> storage,
                                                   QString baseUrl)
    : m_storage(std::move(storage)), m_baseUrl(std::move(baseUrl)) {}

QCoro::Task<> OrgCsrfCookieInterceptor::onRequest(HttpRequest& request) {
    QStringList cookies = baseCookies(request);
    if (credentialsAllowed(request.url(), m_baseUrl)) {
        const std::optional<QString> token = co_await readCredential(
            m_storage->getCsrftoken(m_baseUrl), request, "OrgCsrfCookieInterceptor");
        // An empty stored token is treated like a missing one: no CSRF header, Referer or mark.
        if (token && !token->isEmpty()) {
            cookies.append(QStringLiteral("__Host-csrftoken=") + *token);
            request.setHeader("X-CSRFToken", token->toUtf8());
            request.setHeader("Referer", m_baseUrl.toUtf8());
            markCredential(request, m_baseUrl, CredentialKind::csrfToken, *token);
        }
    }
    // The list began with the existing Cookie header, so replacing the header keeps cookies set by
    // an earlier interceptor.
    request.setHeader("Cookie", mergeCookies(cookies));
}
