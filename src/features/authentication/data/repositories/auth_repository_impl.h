#pragma once

#include <memory>

#include "features/authentication/data/data_sources/auth_remote_data_source.h"
#include "features/authentication/domain/repositories/auth_repository.h"
#include "services/token_storage/token_storage.h"

// Provisional stand-in: what the sign-in repository is built from.
class AuthRepositoryImpl : public AuthRepository {
public:
    AuthRepositoryImpl(std::shared_ptr<AuthRemoteDataSource> remote,
                       std::shared_ptr<TokenStorage> storage)
        : m_remote(std::move(remote)), m_storage(std::move(storage)) {}

private:
    std::shared_ptr<AuthRemoteDataSource> m_remote;
    std::shared_ptr<TokenStorage> m_storage;
};
