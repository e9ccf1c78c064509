#include "app/app_scope.h"

#include "core/utils/app_logger.h"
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

LogHistoryModel* AppScope::logHistory() const {
    if (!m_logHistory)
        m_logHistory = new LogHistoryModel(m_locator.get<AppLogger>(), const_cast<AppScope*>(this));
    return m_logHistory;
}
