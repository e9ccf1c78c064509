#include "core/http/media_fetcher.h"

#include "core/config/app_constants.h"
#include "core/http/http_client.h"
#include "core/http/origin.h"
#include "core/http_interceptors/csrf_cookie_interceptor.h"
#include "core/http_interceptors/session_id_interceptor.h"
#include "core/http_interceptors/token_interceptor.h"
#include "core/utils/helpers.h"

namespace {
QUrl parsed(const QString& text) {
    const QUrl url(text, QUrl::TolerantMode);
    return url.isValid() ? url : QUrl();
}

QUrl resolved(const QString& text, const QString& baseUrl) {
    const QUrl url = parsed(text);
    if (url.isEmpty()) return {};
    if (!url.scheme().isEmpty() && !url.host().isEmpty()) return url;
    // No base at all leaves nothing to take a scheme or a place from.
    if (baseUrl.isEmpty()) return {};
    const QUrl base = parsed(baseUrl);
    if (text.startsWith(QLatin1String("//"))) {
        const QString scheme = base.isEmpty() ? QStringLiteral("https") : base.scheme();
        if (scheme.isEmpty()) return {};
        return parsed(scheme + QLatin1Char(':') + text);
    }
    if (base.scheme().isEmpty() || base.host().isEmpty()) return {};
    return base.resolved(url);
}
}  // namespace

QUrl resolveMediaUrl(const QString& address, const QString& baseUrl) {
    const QUrl url = resolved(address.trimmed(), baseUrl.trimmed());
    return isAllowedUrlScheme(url, false) && !url.host().isEmpty() ? url : QUrl();
}

MediaFetcher::MediaFetcher(const HttpClient& mainClient)
    : m_authorized(std::make_unique<HttpClient>(mainClient.options()))
    , m_plain(std::make_unique<HttpClient>(mainClient.options())) {
    for (const auto& interceptor : mainClient.interceptors()) {
        Interceptor* element = interceptor.get();
        if (dynamic_cast<TokenInterceptor*>(element) ||
            dynamic_cast<SessionIdInterceptor*>(element) ||
            dynamic_cast<CsrfCookieInterceptor*>(element))
            m_authorized->addInterceptor(interceptor);
    }
}

MediaFetcher::~MediaFetcher() = default;

QCoro::Task<QByteArray> MediaFetcher::fetch(QUrl url, std::shared_ptr<CancelToken> cancel) {
    HttpRequest request;
    request.path = url.toString(QUrl::FullyEncoded);
    request.cancelToken = std::move(cancel);
    if (url.isEmpty()) {
        throw HttpError(HttpError::Kind::unknown, QStringLiteral("Invalid media URL"), request);
    }
    // Decided now, against the organization selected now: the credential interceptors read
    // the same address when they add what they add.
    const bool credentials = uploadCredentialsAllowed(url, AppConstants::baseUrl);
    if (credentials) request.extra.insert(QLatin1String(kSkipBaseUrlInterceptor), true);
    HttpClient& client = credentials ? *m_authorized : *m_plain;
    auto sending = client.send(std::move(request));
    HttpResponse response = co_await sending;
    if (response.body.isEmpty()) {
        throw HttpError(HttpError::Kind::badResponse, QStringLiteral("Empty image response"),
                        response.request, std::move(response));
    }
    co_return std::move(response.body);
}
