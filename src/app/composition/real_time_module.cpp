#include "app/composition/real_time_module.h"

#include "core/dependency_injection/service_locator.h"
#include "core/utils/app_logger.h"
#include "features/authentication/auth_cubit.h"
#include "features/authentication/sign_out_on_rejection.h"
#include "services/real_time/per_organization_http_client_factory.h"
#include "services/real_time/real_time_repository_factory.h"
#include "services/token_storage/token_storage.h"

std::shared_ptr<RealTimeRepositoryFactory> RealTimeModule::realTimeRepositoryFactory() const {
    return std::make_shared<RealTimeRepositoryFactory>();
}

std::shared_ptr<PerOrganizationHttpClientFactory> RealTimeModule::perOrganizationHttpClientFactory(
    ServiceLocator& locator) {
    if (!m_clients) {
        // The sign-in state holder and the credential store are registered later; they are
        // looked up when a rejection comes. The selected organization's rejection signs the
        // user out as the main client's does.
        RejectedCredentialLookup onRejected =
            [&locator]() -> std::shared_ptr<RejectedCredentialHandler> {
            auto auth = locator.isRegistered<AuthCubit>() ? locator.get<AuthCubit>() : nullptr;
            return std::make_shared<SignOutOnRejection>(std::move(auth),
                                                        locator.get<TokenStorage>(),
                                                        SignOutOnRejection::Wait::forDeletion);
        };
        m_clients = std::make_shared<PerOrganizationHttpClientFactory>(locator.get<AppLogger>(),
                                                                       std::move(onRejected));
    }
    return m_clients;
}
