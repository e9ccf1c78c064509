/*
 * Makes a new HTTP client at each build, aimed at one organization's API address. The time limits
 * and the composed address go in through the options, then come the credential interceptors and,
 * last, the optional logger. The deadline is copied at build time, so setting another one leaves
 * existing clients as they are.
 */
#include "services/real_time/per_organization_http_client_factory.h"

#include <QUrl>

#include "core/http/http_client.h"
#include "core/http_interceptors/real_time/org_csrf_cookie_interceptor.h"
#include "core/http_interceptors/real_time/org_session_id_interceptor.h"
#include "core/http_interceptors/real_time/org_token_interceptor.h"
#include "core/http_interceptors/request_logger.h"
#include "services/token_storage/token_storage.h"

PerOrganizationHttpClientFactory::PerOrganizationHttpClientFactory(
    std::shared_ptr<AppLogger> logger, RejectedCredentialLookup onRejected)
    : m_logger(std::move(logger))
    , m_onRejected(std::move(onRejected))
    , m_requestDeadline(kDefaultDeadline) {}

std::shared_ptr<HttpClient> PerOrganizationHttpClientFactory::build(
    const QString& baseUrl, std::shared_ptr<TokenStorage> storage) const {
    HttpClientOptions options;
    options.baseUrl = composeBaseUrl(baseUrl);
    options.receiveTimeout = std::chrono::seconds(kReceiveTimeoutSeconds);
    options.deadline = m_requestDeadline;
    auto client = std::make_shared<HttpClient>(options);
    // The credential interceptors get baseUrl as the caller wrote it, not the composed
    // options.baseUrl.
    client->addInterceptor(std::make_shared<OrgTokenInterceptor>(storage, baseUrl, m_onRejected));
    client->addInterceptor(std::make_shared<OrgSessionIdInterceptor>(storage, baseUrl));
    client->addInterceptor(std::make_shared<OrgCsrfCookieInterceptor>(storage, baseUrl));
    if (m_logger) client->addInterceptor(std::make_shared<RequestLogger>(m_logger));
    return client;
}

QString PerOrganizationHttpClientFactory::composeBaseUrl(const QString& baseUrl) {
    QUrl url(baseUrl.trimmed());
    // setPath replaces and does not append: a base address ending in "/", in "/team" or in nothing
    // gets the same path.
    url.setPath(QStringLiteral("/api/v1"));
    // A query or fragment left in a base address would swallow every request path after it.
    url.setQuery(QString());
    url.setFragment(QString());
    return url.toString();
}
