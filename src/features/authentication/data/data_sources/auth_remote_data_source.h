#pragma once

#include <memory>

class HttpClient;

// Provisional stand-in for the sign-in requests: what they are built from. The sign-in
// feature brings the requests.
class AuthRemoteDataSource {
public:
    virtual ~AuthRemoteDataSource() = default;
};

class AuthRemoteDataSourceImpl : public AuthRemoteDataSource {
public:
    explicit AuthRemoteDataSourceImpl(std::shared_ptr<HttpClient> client)
        : m_client(std::move(client)) {}

private:
    std::shared_ptr<HttpClient> m_client;
};
