#include "app/app_scope.h"

#include "core/utils/app_logger.h"
#include "core/utils/async_guard.h"
#include "i18n/app_locale.h"
#include "services/localization/localization_service.h"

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

void AppScope::setLanguage(const QString& code) {
    const AppLocale locale = code == QLatin1String("ru") ? AppLocale::ru : AppLocale::en;
    fireAndForget(m_locator.get<LocalizationService>()->setLocale(locale), "AppScope.setLanguage");
}
