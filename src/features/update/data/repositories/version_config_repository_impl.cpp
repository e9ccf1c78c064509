/*
 * Downloads the update index and its digest, and accepts them only from the origin of the
 * configured index address. Both public methods go through fetch(), which follows redirects itself
 * and checks each address before a request is sent to it. Failures surface as exceptions from the
 * awaited task.
 */
#include "features/update/data/repositories/version_config_repository_impl.h"

#include <stdexcept>

#include "core/http/origin.h"
#include "features/update/data/dto/version_config_dto.h"

namespace {
HttpClientOptions optionsOf(const UpdateSettings& settings) {
    HttpClientOptions options;
    options.connectTimeout = settings.requestTimeout;
    options.receiveTimeout = settings.requestTimeout;
    // Redirects are followed here, only within the update host's origin.
    options.followRedirects = false;
    return options;
}

constexpr int kMaxRedirects = 5;

class UpdateHostError : public std::runtime_error {
public:
    explicit UpdateHostError(const QString& message) : std::runtime_error(message.toStdString()) {}
};
}  // namespace

// The clients' options are read from m_settings, not from the moved-from parameter; this relies on
// m_settings being declared before the clients.
VersionConfigRepositoryImpl::VersionConfigRepositoryImpl(UpdateSettings settings)
    : m_settings(std::move(settings))
    , m_shaClient(std::make_unique<HttpClient>(optionsOf(m_settings)))
    , m_indexClient(std::make_unique<HttpClient>(optionsOf(m_settings))) {}

// The address is taken by value because the coroutine changes it at each redirect and needs it
// across suspensions.
QCoro::Task<QByteArray> VersionConfigRepositoryImpl::fetch(HttpClient& client, QUrl url) {
    // What the index says decides what code is installed: it comes from the update host's own
    // origin over https (plain http only on this machine), redirects included.
    const QUrl origin = m_settings.indexUrl;
    for (int hop = 0;; ++hop) {
        if (!sameOrigin(url, origin) || !isTrustedTransport(url) || !url.userInfo().isEmpty()) {
            throw UpdateHostError(
                QStringLiteral("The update host sent the request to %1, outside its own origin; "
                               "it was not followed.")
                    .arg(url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery)));
        }
        HttpRequest request;
        // The path holds a complete address, so the client is told not to put a base address in
        // front of it.
        request.path = url.toString(QUrl::FullyEncoded);
        request.extra.insert(QString::fromLatin1(kSkipBaseUrlInterceptor), true);
        HttpResponse response = co_await client.send(std::move(request));
        if (response.status < 300) co_return response.body;
        const QByteArray location = response.header("Location");
        // A 304 is no redirect, so it fails here even when it carries a Location.
        if (location.isEmpty() || response.status == 304) {
            throw UpdateHostError(
                QStringLiteral("The update host answered with status %1").arg(response.status));
        }
        // Hop 0 is the original request, so five redirects are followed and a sixth one throws.
        if (hop == kMaxRedirects)
            throw UpdateHostError(QStringLiteral("The update host redirected too many times."));
        url = url.resolved(QUrl::fromEncoded(location, QUrl::TolerantMode));
    }
}

QCoro::Task<QString> VersionConfigRepositoryImpl::getVersionConfigSha() {
    const QByteArray body = co_await fetch(*m_shaClient, m_settings.digestUrl());
    co_return QString::fromUtf8(body);
}

QCoro::Task<VersionConfigEntity> VersionConfigRepositoryImpl::getVersionConfig() {
    const QByteArray body = co_await fetch(*m_indexClient, m_settings.indexUrl);
    co_return readVersionConfig(body);
}
