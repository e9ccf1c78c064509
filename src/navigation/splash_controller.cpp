/*
 * Chooses the screen after the splash once both the wait and the loading of the organizations are
 * over. The timer coroutine run() and the organizations' stateChanged signal both lead to
 * decide(), and whichever comes last makes the choice. m_done closes the matter for good: after a
 * decision or a stop(), start() does nothing.
 */
#include "navigation/splash_controller.h"

#include "core/http/cancel_token.h"
#include "core/utils/async_guard.h"
#include "core/utils/sleeper.h"
#include "features/organizations/organizations_cubit.h"
#include "navigation/router.h"

SplashController::SplashController(OrganizationsCubit* organizations, Router* router,
                                   std::shared_ptr<Sleeper> sleeper, QObject* parent)
    : QObject(parent)
    , m_organizations(organizations)
    , m_router(router)
    , m_sleeper(std::move(sleeper)) {}

SplashController::~SplashController() {
    stop();
}

void SplashController::start() {
    if (m_stopped || m_done) return;
    m_stopped = std::make_shared<CancelToken>();
    connect(m_organizations, &OrganizationsCubit::stateChanged, this, [this] {
        // A list delivered at 1 s is left for run() to find at 3 s; one delivered at 5 s decides
        // here at once.
        if (m_waited) decide();
    });
    fireAndForget(run(m_stopped), "splash: wait");
}

void SplashController::stop() {
    if (m_stopped) m_stopped->cancel();
    m_done = true;
    if (m_organizations) disconnect(m_organizations, nullptr, this, nullptr);
}

QCoro::Task<> SplashController::run(std::shared_ptr<CancelToken> stopped) {
    QPointer<SplashController> self(this);
    const std::shared_ptr<Sleeper> sleeper = m_sleeper;
    auto wait = sleeper->sleep(kWait, stopped);
    co_await wait;
    if (!self || stopped->isCancelled()) co_return;
    self->m_waited = true;
    self->decide();
}

void SplashController::decide() {
    if (m_done || !m_organizations || !m_router) return;
    const OrganizationsState& state = m_organizations->state();
    if (!state.loaded) return;
    // Set before the signal and the navigation, so a call back into decide() from either returns
    // early.
    m_done = true;
    disconnect(m_organizations, nullptr, this, nullptr);
    const QString location = state.organizations.isEmpty() ? QStringLiteral("/paste-base-url")
                                                           : QStringLiteral("/messenger");
    Q_EMIT decided(location);
    m_router->go(location);
}
