/*
 * Replaces the request's base address with the stored server at sending time, so a change of
 * server needs no new client.
 */
#include "core/http_interceptors/base_url_interceptor.h"

#include "core/config/preferences_reader.h"

BaseUrlInterceptor::BaseUrlInterceptor(std::shared_ptr<PreferencesReader> preferences)
    : m_preferences(std::move(preferences)) {}

QCoro::Task<> BaseUrlInterceptor::onRequest(HttpRequest& request) {
    if (request.extraFlag(QLatin1String(kSkipBaseUrlInterceptor))) co_return;
    if (request.baseUrl.contains(QLatin1String("/corvalund/"))) co_return;
    const QString stored =
        m_preferences->getString(QStringLiteral("baseUrl")).value_or(QString()).trimmed();
    // A missing and a blank preference both end here; throwing stops the request from going to the
    // address the client was built with.
    if (stored.isEmpty()) {
        throw HttpError(HttpError::Kind::badResponse,
                        QStringLiteral("Base URL is not set. Navigate to PasteBaseUrl first."),
                        request);
    }
    request.baseUrl = stored + QStringLiteral("/api/v1");
}
