/*
 * Attaches the selected server's CSRF token to a request as cookie, header and Referer, and marks
 * it for the reaction to a 401.
 */
#include "core/http_interceptors/csrf_cookie_interceptor.h"

#include "core/config/app_constants.h"
#include "core/http/origin.h"
#include "core/http_interceptors/credential_marks.h"
#include "core/http_interceptors/token_reader.h"

CsrfCookieInterceptor::CsrfCookieInterceptor(std::shared_ptr<TokenReader> storage)
    : m_storage(std::move(storage)) {}

QCoro::Task<> CsrfCookieInterceptor::onRequest(HttpRequest& request) {
    // The Referer is the server selected now, not the one selected when the client was built.
    const QString server = AppConstants::baseUrl;
    QStringList cookies = baseCookies(request);
    // A request that fails this check never causes a read of the store; it still gets the language
    // cookie below.
    if (credentialsAllowed(request.url(), server)) {
        const std::optional<QString> token = co_await readCredential(
            m_storage->getCsrftoken(server), request, "CsrfCookieInterceptor");
        if (token && !token->isEmpty()) {
            cookies.append(QStringLiteral("__Host-csrftoken=") + *token);
            request.setHeader("X-CSRFToken", token->toUtf8());
            request.setHeader("Referer", server.toUtf8());
            markCredential(request, server, CredentialKind::csrfToken, *token);
        }
    }
    // baseCookies adds the language cookie in every cookie interceptor; merging reduces the
    // repeats to one.
    request.setHeader("Cookie", mergeCookies(cookies));
}
