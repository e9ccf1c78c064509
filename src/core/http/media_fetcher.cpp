/*
 * Resolves media addresses named in messages and fetches them through one of two clients built
 * from the main client's options. fetch() checks the address, then sends uploads of the selected
 * server through the client with credentials and everything else through the plain one.
 * streamUrl() uses the client with credentials only to ask for a temporary address, and hands back
 * other addresses unchanged. Both judge an address against AppConstants::baseUrl as it stands when
 * they run, so the same address can be treated differently after another server is selected.
 */
#include "core/http/media_fetcher.h"

#include "core/config/app_constants.h"
#include "core/http/http_client.h"
#include "core/http/origin.h"
#include "core/http/unasked_fetch.h"
#include "core/http_interceptors/csrf_cookie_interceptor.h"
#include "core/http_interceptors/session_id_interceptor.h"
#include "core/http_interceptors/token_interceptor.h"
#include "core/utils/helpers.h"
#include "core/utils/json_reader.h"

namespace {
// Text that does not parse becomes an empty URL, so callers need to test only isEmpty().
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

// The server's endpoint of temporary addresses for the upload at `upload`: the path after
// "/user_uploads/" ("{realm_id}/{filename}") under "/api/v1/user_uploads/", each segment
// encoded again on its own. `upload` passed uploadCredentialsAllowed: no dot, empty or
// encoded-slash segment.
QUrl temporaryUrlEndpoint(const QUrl& upload) {
    // For example, "/user_uploads/2/ab/c%20d.png" becomes "/api/v1/user_uploads/2/ab/c%20d.png".
    // Each segment is decoded before it is encoded again, since encoding it as it stands would
    // turn "%20" into "%2520".
    static const QString prefix = QStringLiteral("/user_uploads/");
    const QString path = upload.path(QUrl::FullyEncoded).mid(prefix.size());
    QString encoded = QStringLiteral("/api/v1/user_uploads");
    for (const QString& segment : path.split(QLatin1Char('/'))) {
        encoded += QLatin1Char('/') +
                   QString::fromLatin1(percentEncode(QUrl::fromPercentEncoding(segment.toUtf8())));
    }
    QUrl endpoint = upload.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment |
                                    QUrl::RemoveUserInfo);
    endpoint.setPath(encoded, QUrl::StrictMode);
    return endpoint;
}
}  // namespace

// An address that fails the last test becomes an empty URL, which fetch() and streamUrl() answer
// with an HttpError.
QUrl resolveMediaUrl(const QString& address, const QString& baseUrl) {
    const QUrl url = resolved(address.trimmed(), baseUrl.trimmed());
    return isAllowedUrlScheme(url, false) && !url.host().isEmpty() ? url : QUrl();
}

MediaFetcher::MediaFetcher(const HttpClient& mainClient)
    : m_authorized(std::make_unique<HttpClient>(mainClient.options()))
    , m_plain(std::make_unique<HttpClient>(mainClient.options())) {
    // Hosts that anyone's message may name learn nothing of the program.
    auto& plainHeaders = m_plain->options().headers;
    // The old header is removed before the generic one is appended, so exactly one User-Agent
    // remains.
    plainHeaders.removeIf([](const auto& header) {
        return header.first.compare("User-Agent", Qt::CaseInsensitive) == 0;
    });
    plainHeaders.append({QByteArray("User-Agent"), QByteArray(kGenericUserAgent)});
    m_authorized->options().foreignUserAgent = kGenericUserAgent;
    // The credential interceptors are picked once, here, in the main client's order; one added to
    // that client later is not used. The plain client gets none at all.
    for (const auto& interceptor : mainClient.interceptors()) {
        Interceptor* element = interceptor.get();
        if (dynamic_cast<TokenInterceptor*>(element) ||
            dynamic_cast<SessionIdInterceptor*>(element) ||
            dynamic_cast<CsrfCookieInterceptor*>(element))
            m_authorized->addInterceptor(interceptor);
    }
}

// Defined here because the header only declares HttpClient, and unique_ptr needs the complete type
// to delete it.
MediaFetcher::~MediaFetcher() = default;

// The arguments are taken by value because the coroutine may outlive the caller's own variables
// while it waits.
QCoro::Task<QByteArray> MediaFetcher::fetch(QUrl url, std::shared_ptr<CancelToken> cancel) {
    // Filled in before the checks, so that an HttpError thrown by them carries the address.
    HttpRequest request;
    request.path = url.toString(QUrl::FullyEncoded);
    request.cancelToken = std::move(cancel);
    if (url.isEmpty()) {
        throw HttpError(HttpError::Kind::unknown, QStringLiteral("Invalid media URL"), request);
    }
    if (!isUnaskedFetchAllowed(url, AppConstants::baseUrl)) {
        throw HttpError(HttpError::Kind::unknown,
                        QStringLiteral("Refused: message content may not make the program fetch "
                                       "from this address"),
                        request);
    }
    // Decided now, against the organization selected now: the credential interceptors read
    // the same address when they add what they add.
    const bool credentials = uploadCredentialsAllowed(url, AppConstants::baseUrl);
    // The function set below keeps its own copy of the server address, so redirects are judged
    // against the server selected now, even if the selection changes while the request is under
    // way.
    if (credentials) {
        request.extra.insert(QLatin1String(kSkipBaseUrlInterceptor), true);
        // Anywhere else on the server they would reach what this link was never meant to,
        // and a refusal there would sign the user out.
        request.credentialsMayFollow = [server = AppConstants::baseUrl](const QUrl& next) {
            return uploadCredentialsAllowed(next, server);
        };
    }
    HttpClient& client = credentials ? *m_authorized : *m_plain;
    auto sending = client.send(std::move(request));
    HttpResponse response = co_await sending;
    // A successful answer without a body counts as a failure, so a caller never receives an empty
    // array.
    if (response.body.isEmpty()) {
        throw HttpError(HttpError::Kind::badResponse, QStringLiteral("Empty image response"),
                        response.request, std::move(response));
    }
    co_return std::move(response.body);
}

QCoro::Task<QUrl> MediaFetcher::streamUrl(QUrl url, std::shared_ptr<CancelToken> cancel) {
    if (url.isEmpty()) {
        HttpRequest request;
        throw HttpError(HttpError::Kind::unknown, QStringLiteral("Invalid media URL"), request);
    }
    // These addresses come back without any request being sent.
    if (!uploadCredentialsAllowed(url, AppConstants::baseUrl)) co_return url;
    HttpRequest request;
    const QUrl endpoint = temporaryUrlEndpoint(url);
    request.path = endpoint.toString(QUrl::FullyEncoded);
    request.cancelToken = std::move(cancel);
    request.extra.insert(QLatin1String(kSkipBaseUrlInterceptor), true);
    auto sending = m_authorized->send(std::move(request));
    HttpResponse response = co_await sending;
    QString answered;
    // An answer that cannot be read becomes a badResponse error, so callers meet the same
    // HttpError as for a failed request.
    try {
        const JsonDocument document = JsonDocument::parse(response.body);
        answered = JsonReader(document.root()).required<QString>("url");
    } catch (const JsonFormatError& error) {
        throw HttpError(HttpError::Kind::badResponse, QString::fromUtf8(error.what()),
                        response.request, std::move(response));
    }
    // Relative to the server that answered; only a web address goes to the player.
    const QUrl temporary = endpoint.resolved(QUrl(answered, QUrl::StrictMode));
    if (!isAllowedUrlScheme(temporary, false) || temporary.host().isEmpty() ||
        !temporary.userInfo().isEmpty()) {
        throw HttpError(HttpError::Kind::badResponse,
                        QStringLiteral("The server gave no usable media address"), response.request,
                        std::move(response));
    }
    co_return temporary;
}
