#include "features/update/data/repositories/version_config_repository_impl.h"

#include "features/update/data/dto/version_config_dto.h"

namespace {
HttpClientOptions optionsOf(const UpdateSettings& settings) {
    HttpClientOptions options;
    options.connectTimeout = settings.requestTimeout;
    options.receiveTimeout = settings.requestTimeout;
    return options;
}
}  // namespace

VersionConfigRepositoryImpl::VersionConfigRepositoryImpl(UpdateSettings settings)
    : m_settings(std::move(settings))
    , m_shaClient(std::make_unique<HttpClient>(optionsOf(m_settings)))
    , m_indexClient(std::make_unique<HttpClient>(optionsOf(m_settings))) {}

QCoro::Task<QByteArray> VersionConfigRepositoryImpl::fetch(HttpClient& client, QUrl url) {
    HttpRequest request;
    request.path = url.toString(QUrl::FullyEncoded);
    request.extra.insert(QString::fromLatin1(kSkipBaseUrlInterceptor), true);
    HttpResponse response = co_await client.send(std::move(request));
    co_return response.body;
}

QCoro::Task<QString> VersionConfigRepositoryImpl::getVersionConfigSha() {
    const QByteArray body = co_await fetch(*m_shaClient, m_settings.digestUrl());
    co_return QString::fromUtf8(body);
}

QCoro::Task<VersionConfigEntity> VersionConfigRepositoryImpl::getVersionConfig() {
    const QByteArray body = co_await fetch(*m_indexClient, m_settings.indexUrl);
    co_return readVersionConfig(body);
}
