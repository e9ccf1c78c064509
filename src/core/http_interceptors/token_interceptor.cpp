#include "core/http_interceptors/token_interceptor.h"

#include "core/config/app_constants.h"
#include "core/http/origin.h"
#include "core/http_interceptors/credential_marks.h"
#include "core/http_interceptors/token_reader.h"
#include "core/utils/async_guard.h"
#include "core/utils/helpers.h"

namespace {
bool isSignInPath(const QString& path) {
    const QString lower = path.toLower();
    return lower.contains(QLatin1String("/fetch_api_key")) ||
           lower.contains(QLatin1String("/server_settings")) ||
           lower.contains(QLatin1String("/accounts/login/"));
}
}  // namespace

TokenInterceptor::TokenInterceptor(std::shared_ptr<TokenReader> storage,
                                   RejectedCredentialLookup onRejected)
    : m_storage(std::move(storage)), m_onRejected(std::move(onRejected)) {}

QCoro::Task<> TokenInterceptor::onRequest(HttpRequest& request) {
    const QString server = AppConstants::baseUrl;
    if (!credentialsAllowed(request.url(), server)) co_return;
    const std::optional<QString> token =
        co_await readCredential(m_storage->getToken(server), request, "TokenInterceptor");
    if (!token || !token->contains(QLatin1Char(':'))) co_return;
    request.setHeader("Authorization", "Basic " + token->toUtf8().toBase64());
    request.setHeader("Accept", "application/json, text/javascript, */*; q=0.01");
    markCredential(request, server, CredentialKind::token, *token);
}

QCoro::Task<> TokenInterceptor::onError(HttpError& error) {
    const HttpRequest& request = error.request();
    const QString server = credentialOf(request);
    if (error.status() != 401 || server.isEmpty()) co_return;
    const QString key = normalizeServerAddress(server);
    if (serversBeingSignedOut().contains(key)) co_return;
    if (isSignInPath(request.url().path())) co_return;
    // Only the server that owns the credential can reject it; a 401 from elsewhere (after a
    // redirect, say) says nothing about it.
    if (!error.response() || error.response()->credentialsLeftBehind ||
        !credentialsAllowed(error.response()->url, server))
        co_return;
    // A rejection of a credential that has since been deleted or replaced (by an earlier
    // logout, or a new sign-in while the request was under way) signs nobody out.
    serversBeingSignedOut().insert(key);
    const bool current = co_await sentCredentialsStillStored(m_storage, request, server);
    if (!current) {
        serversBeingSignedOut().remove(key);
        co_return;
    }
    try {
        if (const auto handler = m_onRejected ? m_onRejected() : nullptr)
            co_await handler->logoutAfterRejection(server);
    } catch (...) {
        inspectError(std::current_exception(), "TokenInterceptor.logout");
    }
    serversBeingSignedOut().remove(key);
}
