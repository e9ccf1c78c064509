/*
 * Authenticates one organization's requests and reacts when its server rejects them. onRequest
 * leaves a mark on the request, and onError acts only on a 401 whose request carries such a mark.
 * The set from serversBeingSignedOut() is shared with TokenInterceptor, so both clients together
 * sign a server out once at a time.
 */
#include "core/http_interceptors/real_time/org_token_interceptor.h"

#include "core/http/origin.h"
#include "core/http_interceptors/credential_marks.h"
#include "core/http_interceptors/token_reader.h"
#include "core/utils/async_guard.h"
#include "core/utils/helpers.h"

OrgTokenInterceptor::OrgTokenInterceptor(std::shared_ptr<TokenReader> storage, QString baseUrl,
                                         RejectedCredentialLookup onRejected)
    : m_storage(std::move(storage))
    , m_baseUrl(std::move(baseUrl))
    , m_onRejected(std::move(onRejected)) {}

QCoro::Task<> OrgTokenInterceptor::onRequest(HttpRequest& request) {
    if (!credentialsAllowed(request.url(), m_baseUrl)) co_return;
    const std::optional<QString> token =
        co_await readCredential(m_storage->getToken(m_baseUrl), request, "OrgTokenInterceptor");
    // Basic authentication needs a "name:key" pair, so a value without a colon is not sent and
    // leaves no mark.
    if (!token || !token->contains(QLatin1Char(':'))) co_return;
    request.setHeader("Authorization", "Basic " + token->toUtf8().toBase64());
    request.setHeader("Accept", "application/json, text/javascript, */*; q=0.01");
    markCredential(request, m_baseUrl, CredentialKind::token, *token);
}

QCoro::Task<> OrgTokenInterceptor::onError(HttpError& error) {
    const QString server = credentialOf(error.request());
    if (error.status() != 401 || server.isEmpty()) co_return;
    const QString key = normalizeServerAddress(server);
    if (serversBeingSignedOut().contains(key)) co_return;
    // Only the organization's own server can reject its credential.
    if (!error.response() || error.response()->credentialsLeftBehind ||
        !credentialsAllowed(error.response()->url, server))
        co_return;
    // The key must be inserted before the first co_await; otherwise a second 401 handled during
    // the suspension would pass the contains() check and start another sign-out.
    serversBeingSignedOut().insert(key);
    // Local copies live in the coroutine frame, so nothing after the suspension depends on this
    // interceptor's members.
    const auto storage = m_storage;
    const auto lookup = m_onRejected;
    auto stillStored = sentCredentialsStillStored(storage, error.request(), server);
    const bool current = co_await stillStored;
    try {
        // The condition groups as (current && lookup) ? lookup() : nullptr, so a replaced
        // credential or an empty lookup skips the logout.
        if (const auto handler = current && lookup ? lookup() : nullptr) {
            auto logout = handler->logoutAfterRejection(server);
            co_await logout;
        }
    } catch (...) {
        inspectError(std::current_exception(), "OrgTokenInterceptor.logout");
    }
    // The catch above lets a failed logout reach this line; a key left in the set would make later
    // rejections from this server be ignored.
    serversBeingSignedOut().remove(key);
}
