/*
 * Implements the sign-in repository over two shared collaborators, one for the network request and
 * one for the stored credentials, so that the use cases see a single interface.
 */
#pragma once

#include <memory>

#include "features/authentication/data/data_sources/auth_remote_data_source.h"
#include "features/authentication/domain/repositories/auth_repository.h"
#include "services/token_storage/token_storage.h"

// A failure of the credential store goes to the inspection hook and on to the caller.
class AuthRepositoryImpl : public AuthRepository {
public:
    AuthRepositoryImpl(std::shared_ptr<AuthRemoteDataSource> remote,
                       std::shared_ptr<TokenStorage> storage)
        : m_remote(std::move(remote)), m_storage(std::move(storage)) {}

    QCoro::Task<ApiKeyEntity> fetchApiKey(ApiKeyRequestEntity request) override;
    QCoro::Task<> saveToken(QString baseUrl, QString email, QString apiKey) override;
    QCoro::Task<> saveSessionId(QString baseUrl, QString sessionId) override;
    QCoro::Task<> saveCsrfToken(QString baseUrl, QString csrfToken) override;
    QCoro::Task<> deleteToken(QString baseUrl) override;
    QCoro::Task<> deleteSessionId(QString baseUrl) override;
    QCoro::Task<> deleteCsrfToken(QString baseUrl) override;

private:
    // Used by fetchApiKey, which holds its own reference for the length of the request.
    std::shared_ptr<AuthRemoteDataSource> m_remote;
    // Serves the other six operations, which take the server's base URL to say whose credential is
    // meant. Must not be null.
    std::shared_ptr<TokenStorage> m_storage;
};
