#include "services/download_files/download_files_service.h"

#include <QUrl>

#include "core/http/http_client.h"
#include "core/http/origin.h"
#include "services/preferences/preferences_store.h"

DownloadFilesService::DownloadFilesService(std::shared_ptr<HttpClient> client,
                                           std::shared_ptr<PreferencesStore> preferences)
    : m_client(std::move(client)), m_preferences(std::move(preferences)) {}

QCoro::Task<HttpResponse> DownloadFilesService::download(QString href, Progress progress,
                                                         QIODevice* destination,
                                                         std::shared_ptr<CancelToken> cancelToken) {
    const QString base =
        m_preferences->getString(QStringLiteral("baseUrl")).value_or(QString()).trimmed();
    if (base.isEmpty()) throw DownloadError("Base URL is not set.");
    if (!href.startsWith(QLatin1Char('/'))) href.prepend(QLatin1Char('/'));

    HttpRequest request;
    request.path = base + href;
    // The client adds the organization's credentials to anything on its origin; a link from a
    // message reaches here only as an upload path, and one that reads as another path once
    // decoded ("..", an encoded slash) is someone's attempt to reach another with them. It is
    // refused rather than fetched without them: that answer would be saved under the link's
    // name as if it were the attachment.
    if (!uploadCredentialsAllowed(request.url(), base))
        throw DownloadError("Refused: the link is not an upload of the organization's server.");
    request.extra.insert(QLatin1String(kSkipBaseUrlInterceptor), true);
    // Redirected elsewhere on the server, they would reach what the link was never meant to,
    // and a refusal there would sign the user out.
    request.credentialsMayFollow = [base](const QUrl& next) {
        return uploadCredentialsAllowed(next, base);
    };
    request.onReceiveProgress = std::move(progress);
    request.bodySink = destination;
    request.maxAnswerBytes = kMaxFileBytes;
    request.receiveTimeout = kStallTimeout;
    request.deadline = std::chrono::milliseconds(0);
    request.cancelToken = std::move(cancelToken);
    // The client stays alive while its request runs, whatever happens to this service.
    const auto client = m_client;
    co_return co_await client->send(std::move(request));
}
