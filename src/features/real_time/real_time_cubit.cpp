/*
 * Keeps one status per organization and repairs connections in a loop: the hub's status signal
 * updates the state, an inactive one starts a check, and a request that comes during a check only
 * sets m_pendingCheck. The end of the check turns that flag into one delayed recheck, which enters
 * through check() again. m_closed and the m_closing token end the loop.
 */
#include "features/real_time/real_time_cubit.h"

#include <QPointer>

#include "core/http/cancel_token.h"
#include "core/utils/async_guard.h"
#include "core/utils/sleeper.h"
#include "services/real_time/multi_polling_service.h"

RealTimeCubit::RealTimeCubit(std::shared_ptr<MultiPollingService> hub,
                             std::shared_ptr<RealTimeService> realTimeService,
                             std::shared_ptr<Sleeper> sleeper, QObject* parent)
    : QObject(parent)
    , m_hub(std::move(hub))
    , m_sleeper(sleeper ? std::move(sleeper) : std::make_shared<TimerSleeper>())
    , m_closing(std::make_shared<CancelToken>()) {
    Q_UNUSED(realTimeService);
    m_connectionStatusSubscription =
        connect(m_hub.get(), &MultiPollingService::connectionStatusStream, this,
                &RealTimeCubit::onConnectionStatusChanged);
}

RealTimeCubit::~RealTimeCubit() {
    close();
}

QCoro::Task<> RealTimeCubit::init() {
    // The local copy keeps the hub alive across the await, even if this object is destroyed
    // meanwhile.
    const auto hub = m_hub;
    try {
        co_await hub->init();
    } catch (...) {
        inspectError(std::current_exception(), "RealTimeCubit.init");
    }
}

QCoro::Task<> RealTimeCubit::ensureConnection() {
    m_hub->retryAllNow();
    co_await check();
}

QCoro::Task<> RealTimeCubit::check() {
    const QPointer<RealTimeCubit> self(this);
    if (m_state.isCheckingConnection) {
        m_pendingCheck = true;
        co_return;
    }
    // Published before the first await, so an inactive status that arrives during the check finds
    // the flag set and starts no second one.
    publish(m_state.copyWith(std::nullopt, true));
    const auto hub = m_hub;
    try {
        co_await hub->ensureAllConnections();
    } catch (...) {
        inspectError(std::current_exception(), "RealTimeCubit.ensureConnection");
    }
    // The hub hands statuses on through the event loop: an `inactive` of a connection this check
    // just started (and that failed at once) is still on its way. The check ends after it has
    // arrived, so it folds into the next check 2 s later instead of starting one at once.
    co_await nextEventLoopTurn();
    // The object may have been destroyed during the awaits; `self` lives in the coroutine's frame
    // and can still be read.
    if (!self) co_return;
    publish(m_state.copyWith(std::nullopt, false));
    // The flag is cleared before the pause begins. During the pause no check counts as running, so
    // a new inactive status can start one right away.
    if (m_pendingCheck && !m_closed) {
        m_pendingCheck = false;
        fireAndForget(recheckLater(), "RealTimeCubit.recheckLater");
    }
}

QCoro::Task<> RealTimeCubit::recheckLater() {
    const QPointer<RealTimeCubit> self(this);
    const auto sleeper = m_sleeper;
    auto pause = sleeper->sleep(std::chrono::milliseconds(kRecheckDelayMs), m_closing);
    co_await pause;
    // However the pause ended, a closed or destroyed holder starts no new check.
    if (!self || m_closed) co_return;
    co_await check();
}

QCoro::Task<> RealTimeCubit::registerFcmToken() {
    co_return;
}

void RealTimeCubit::close() {
    // The destructor calls this again after an explicit close(), so a second call does nothing.
    if (m_closed) return;
    m_closed = true;
    disconnect(m_connectionStatusSubscription);
    m_closing->cancel();
}

void RealTimeCubit::onConnectionStatusChanged(const ConnectionEntity& status) {
    auto connections = m_state.connections;
    connections.insert(status.organizationId, status);
    publish(m_state.copyWith(std::move(connections)));
    if (status.status != ConnectionStatus::inactive) return;
    if (m_state.isCheckingConnection) {
        m_pendingCheck = true;
    } else {
        fireAndForget(check(), "RealTimeCubit.onConnectionStatusChanged");
    }
}

void RealTimeCubit::publish(RealTimeState state) {
    m_state = std::move(state);
    Q_EMIT stateChanged(m_state);
}
