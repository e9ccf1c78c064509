#pragma once

#include <memory>
#include <utility>

#include "features/authentication/domain/repositories/auth_repository.h"

// Provisional stand-ins for the sign-in use cases: each holds the sign-in repository. The
// sign-in feature brings their operations.

#define CORVALUND_AUTH_USE_CASE(Name)                             \
    class Name {                                                  \
    public:                                                       \
        explicit Name(std::shared_ptr<AuthRepository> repository) \
            : m_repository(std::move(repository)) {}              \
                                                                  \
    private:                                                      \
        std::shared_ptr<AuthRepository> m_repository;             \
    };

CORVALUND_AUTH_USE_CASE(DeleteTokenUseCase)
CORVALUND_AUTH_USE_CASE(FetchApiKeyUseCase)
CORVALUND_AUTH_USE_CASE(SaveTokenUseCase)
CORVALUND_AUTH_USE_CASE(DeleteCsrftokenUseCase)
CORVALUND_AUTH_USE_CASE(DeleteSessionIdUseCase)
CORVALUND_AUTH_USE_CASE(SaveCsrftokenUseCase)
CORVALUND_AUTH_USE_CASE(SaveSessionIdUseCase)

#undef CORVALUND_AUTH_USE_CASE

// Registered for the sign-in screens; nothing calls an operation of it.
class GetServerSettingsUseCase {};
