/*
 * Assembles the main client in two steps: fixed options first, then a chain of interceptors that
 * adjust each request. The address passed in is only a starting value, since BaseUrlInterceptor
 * reads the preference again per request. The three credential interceptors share one store.
 */
#include "core/http_adapters/http_client_factory.h"

#include "core/config/app_constants.h"
#include "core/config/preferences_reader.h"
#include "core/http/http_client.h"
#include "core/http_interceptors/base_url_interceptor.h"
#include "core/http_interceptors/csrf_cookie_interceptor.h"
#include "core/http_interceptors/enum_interceptor.h"
#include "core/http_interceptors/request_logger.h"
#include "core/http_interceptors/session_id_interceptor.h"
#include "core/http_interceptors/token_interceptor.h"

using namespace std::chrono_literals;

std::shared_ptr<HttpClient> HttpClientFactory::build(const QString& baseUrl,
                                                     std::shared_ptr<PreferencesReader> preferences,
                                                     std::shared_ptr<TokenReader> storage,
                                                     std::shared_ptr<AppLogger> logger,
                                                     RejectedCredentialLookup onRejected) const {
    HttpClientOptions options;
    // The placeholder already ends in "/api/v1", so the suffix is added only to a real address,
    // and baseUrl should come without a trailing slash.
    options.baseUrl = baseUrl.isEmpty() ? QString::fromLatin1(kPlaceholderBaseUrl)
                                        : baseUrl + QStringLiteral("/api/v1");
    options.headers.append({"User-Agent", ("Corvalund/Qt/" + AppConstants::appVersion).toUtf8()});
    // The program and its exact version are the organization's business, not a file host's.
    options.foreignUserAgent = kGenericUserAgent;
    options.receiveTimeout = 10s;

    auto client = std::make_shared<HttpClient>(options);
    // BaseUrlInterceptor has to act before the credential interceptors: they compare request.url()
    // with the selected server, and SessionIdInterceptor then replaces the base address it set.
    // RequestLogger has to act last, to see the final address and the credentials it must mask.
    client->addInterceptor(std::make_shared<BaseUrlInterceptor>(std::move(preferences)));
    client->addInterceptor(std::make_shared<TokenInterceptor>(storage, std::move(onRejected)));
    client->addInterceptor(std::make_shared<SessionIdInterceptor>(storage));
    client->addInterceptor(std::make_shared<CsrfCookieInterceptor>(storage));
    client->addInterceptor(std::make_shared<EnumInterceptor>());
    client->addInterceptor(std::make_shared<RequestLogger>(std::move(logger)));
    return client;
}

QString HttpClientFactory::storedBaseUrl(const PreferencesReader& preferences) {
    return preferences.getString(QStringLiteral("baseUrl")).value_or(QString()).trimmed();
}
