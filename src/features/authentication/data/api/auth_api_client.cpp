#include "features/authentication/data/api/auth_api_client.h"

#include "data/common/api_call.h"

namespace {
// The failure without the request's form body, so the password is kept nowhere after the
// request: not in the failure that travels up to the views and the inspection hook.
HttpError withoutBody(const HttpError& error) {
    HttpRequest request = error.request();
    request.body = {};
    std::optional<HttpResponse> response = error.response();
    if (response) response->request = request;
    return HttpError(error.kind(), error.message(), std::move(request), std::move(response));
}

QCoro::Task<FetchApiKeyResponseDto> send(std::shared_ptr<HttpClient> client, HttpRequest request) {
    std::optional<HttpError> failure;
    try {
        auto sending = fetchRecord<FetchApiKeyResponseDto>(std::move(client), std::move(request));
        co_return co_await sending;
    } catch (const HttpError& error) {
        failure.emplace(withoutBody(error));
    }
    throw *failure;
}
}  // namespace

QCoro::Task<FetchApiKeyResponseDto> AuthApiClient::fetchApiKey(ApiKeyRequestDto dto) const {
    HttpRequest request = makeRequest("POST", pathOf({QStringLiteral("fetch_api_key")}));
    request.body = FormBody{dto.toJson()};
    request.setHeader("Content-Type", "application/x-www-form-urlencoded");
    return send(m_client, std::move(request));
}
