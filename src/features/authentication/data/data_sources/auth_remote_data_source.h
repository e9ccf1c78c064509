/*
 * Puts an abstract interface in front of the password sign-in request: callers depend on the
 * interface, and the implementation forwards to an API client it owns.
 */
#pragma once

#include <QCoroTask>

#include <memory>

#include "features/authentication/data/api/auth_api_client.h"
#include "features/authentication/data/dto/api_key_dto.h"

class HttpClient;

// The sign-in requests to the selected server.
class AuthRemoteDataSource {
public:
    virtual ~AuthRemoteDataSource() = default;
    virtual QCoro::Task<FetchApiKeyResponseDto> fetchApiKey(ApiKeyRequestDto request) = 0;
};

class AuthRemoteDataSourceImpl : public AuthRemoteDataSource {
public:
    explicit AuthRemoteDataSourceImpl(std::shared_ptr<HttpClient> client)
        : m_api(std::move(client)) {}

    QCoro::Task<FetchApiKeyResponseDto> fetchApiKey(ApiKeyRequestDto request) override {
        // Not a coroutine: the client's task is handed back as it is, so a failure reaches the
        // awaiting caller unchanged.
        return m_api.fetchApiKey(std::move(request));
    }

private:
    AuthApiClient m_api;
};
