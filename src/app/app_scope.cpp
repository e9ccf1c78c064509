#include "app/app_scope.h"

#include "core/utils/async_guard.h"

AppScope::AppScope(ServiceLocator& locator, Router* router, StateHolderFactory* factory,
                   QObject* parent)
    : QObject(parent), m_locator(locator), m_router(router), m_factory(factory) {}

AppScope::~AppScope() = default;

AuthCubit* AppScope::authCubit() const {
    const bool first = !m_auth;
    AuthCubit* cubit = provide(m_auth);
    if (first) fireAndForget(cubit->checkToken(), "AuthCubit.checkToken");
    return cubit;
}
