#pragma once

#include <QCoroTask>

#include <memory>

#include "core/http/http_client.h"
#include "features/authentication/data/dto/api_key_dto.h"

// The password sign-in request over the main client, whose interceptors put the selected
// server's API base in front of the relative path.
class AuthApiClient {
public:
    explicit AuthApiClient(std::shared_ptr<HttpClient> client) : m_client(std::move(client)) {}

    QCoro::Task<FetchApiKeyResponseDto> fetchApiKey(ApiKeyRequestDto request) const;

private:
    std::shared_ptr<HttpClient> m_client;
};
