/*
 * Turns application events into presence reports, connection checks and data loads while the shell
 * runs. start() connects the sources; input and window state then reach noteActivity() and
 * handleApplicationState(), which launch coroutines without waiting for them. The object may be
 * destroyed while a coroutine is suspended, so those that use it afterwards hold a QPointer to it
 * and test that first. m_loadGeneration and m_idleGeneration number the loads and the idle waits,
 * which lets a superseded one recognise itself. m_authorized decides whether presence is reported
 * and the user's own data is requested.
 */
#include "navigation/shell_lifecycle.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>

#include <QCoroTask>

#include "core/http/cancel_token.h"
#include "core/utils/async_guard.h"
#include "core/utils/sleeper.h"
#include "features/authentication/auth_cubit.h"
#include "features/drafts/drafts_cubit.h"
#include "features/profile/profile_cubit.h"
#include "features/real_time/real_time_cubit.h"
#include "features/update/update_cubit.h"
#include "navigation/app_shell_controller.h"
#include "navigation/router.h"

namespace {
// Event types outside this list, such as paint, focus or timer events, do not hold off idleness.
bool isInput(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
            return true;
        default:
            return false;
    }
}
// Takes the place of a request while signed out, so getInitialData() can await the same three
// tasks in both cases.
QCoro::Task<> nothingToDo() {
    co_return;
}
}  // namespace

ShellLifecycle::ShellLifecycle(Dependencies dependencies, QObject* parent)
    : QObject(parent), m_deps(std::move(dependencies)) {}

// Does nothing after an earlier stop(). A shell still running must go before the application
// object, because stop() uses qApp.
ShellLifecycle::~ShellLifecycle() {
    stop();
}

void ShellLifecycle::start() {
    // A second start() would connect every signal again and handle each change twice.
    if (m_running) return;
    m_running = true;
    m_deps.controller->attach(m_deps.router);
    restartIdleWait();
    // One filter for the whole application: input anywhere counts as activity.
    qApp->installEventFilter(this);
    if (auto* gui = qobject_cast<QGuiApplication*>(qApp)) {
        m_connections.append(connect(gui, &QGuiApplication::applicationStateChanged, this,
                                     &ShellLifecycle::handleApplicationState));
    }
    // Where the platform reports the network (none is no fault: the other asks remain).
    if (QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
        QNetworkInformation* network = QNetworkInformation::instance();
        // Read before connecting, so the first report is compared with the present state. Against
        // the initial Unknown, a drop from Online to Site would pass for a return of the network.
        m_reachability = network->reachability();
        m_connections.append(connect(network, &QNetworkInformation::reachabilityChanged, this,
                                     &ShellLifecycle::handleReachability));
    }
    // Must precede startInitialData(), which reads the flag to choose what to load, and
    // followAuth(), which ignores states that match it.
    m_authorized = m_deps.auth->state().isAuthorized;
    m_connections.append(
        connect(m_deps.auth, &AuthCubit::stateChanged, this, &ShellLifecycle::followAuth));
    m_connections.append(
        connect(m_deps.update, &UpdateCubit::stateChanged, this, &ShellLifecycle::followUpdate));
    startInitialData();
}

void ShellLifecycle::stop() {
    if (!m_running) return;
    m_running = false;
    m_deps.controller->detach();
    if (m_wake) m_wake->cancel();
    // A wait that resumes after a quick stop() and start() finds m_running true again, but its
    // number is old and its token cancelled. A data load is not cancelled here and still clears
    // m_loading when it ends.
    ++m_idleGeneration;
    qApp->removeEventFilter(this);
    for (const auto& connection : std::as_const(m_connections)) disconnect(connection);
    m_connections.clear();
}

void ShellLifecycle::goBranch(int index) {
    m_deps.controller->goToBranch(index);
}

void ShellLifecycle::handleApplicationState(Qt::ApplicationState state) {
    if (!m_running) return;
    if (state == Qt::ApplicationActive) {
        // When the shell was idle this also launches cameBack(), so both it and resumed() ensure
        // the connection and report the user active.
        noteActivity();
        fireAndForget(resumed(), "shell: resumed");
    } else if (state == Qt::ApplicationInactive) {
        // Reports idle at once but leaves m_idle alone: the idle wait runs on, and idleChanged
        // comes only when it ends.
        fireAndForget(setIdleStatus(), "shell: inactive");
    }
}

void ShellLifecycle::handleReachability(QNetworkInformation::Reachability reachability) {
    using Reachability = QNetworkInformation::Reachability;
    // Ordered from nothing to the internet: more than the local network, and more than before.
    const auto reach = [](Reachability r) {
        switch (r) {
            case Reachability::Online:
                return 3;
            case Reachability::Site:
                return 2;
            case Reachability::Local:
                return 1;
            case Reachability::Disconnected:
            case Reachability::Unknown:
                break;
        }
        return 0;
    };
    // Disconnected to Online (0 to 3) and Local to Site (1 to 2) count as back. Disconnected to
    // Local (0 to 1) stays below 2, and Online to Site (3 to 2) is a loss.
    const bool back = reach(reachability) >= 2 && reach(reachability) > reach(m_reachability);
    // Stored before the early return, so reports that trigger nothing still move the point of
    // comparison.
    m_reachability = reachability;
    if (!m_running || !back || !m_deps.realTime) return;
    fireAndForget(m_deps.realTime->ensureConnection(), "shell: network back");
}

void ShellLifecycle::noteActivity() {
    if (!m_running) return;
    if (m_idle) {
        // Cleared before the signal and cameBack(), so further input finds the shell active and
        // does not launch a second return.
        m_idle = false;
        Q_EMIT idleChanged();
        fireAndForget(cameBack(), "shell: back from idleness");
    }
    restartIdleWait();
}

bool ShellLifecycle::eventFilter(QObject* watched, QEvent* event) {
    // Input reaches the window first and its items after; count it once, at the window.
    if (isInput(event->type()) && watched->isWindowType()) noteActivity();
    // The base class returns false, so the event goes on to its receiver: input is observed here,
    // not consumed.
    return QObject::eventFilter(watched, event);
}

void ShellLifecycle::startInitialData() {
    // If a sign-in starts load 2 while load 1 runs, m_loading stays true without a second signal.
    // Load 1 ends, sees 1 against 2 and leaves the indicator on; load 2 turns it off.
    const int generation = ++m_loadGeneration;
    if (!m_loading) {
        m_loading = true;
        Q_EMIT initialDataLoadingChanged();
    }
    fireAndForget(getInitialData(generation), "shell: initial data");
}

QCoro::Task<> ShellLifecycle::getInitialData(int generation) {
    QPointer<ShellLifecycle> self(this);
    // Only the newest load drives the progress indicator; a failed load shows the content too.
    const auto finish = [self, generation] {
        // Testing m_loading makes a repeated call harmless: when the try block finishes and then
        // rethrows, the handler below calls this again.
        if (self && self->m_loadGeneration == generation && self->m_loading) {
            self->m_loading = false;
            Q_EMIT self->initialDataLoadingChanged();
        }
    };
    // m_deps holds plain pointers, which would not show that a cubit was destroyed during the
    // awaits; these copies become null.
    QPointer<RealTimeCubit> realTime = m_deps.realTime;
    QPointer<UpdateCubit> update = m_deps.update;
    QPointer<ProfileCubit> profile = m_deps.profile;
    QPointer<DraftsCubit> drafts = m_deps.drafts;
    try {
        if (realTime) {
            auto init = realTime->init();
            co_await init;
        }
        if (!self || !update || !profile || !drafts) co_return;
        // The three start together; each is awaited to its end. The user's own data waits for
        // a signed-in organization: signed out, there is nobody to ask about.
        const bool signedIn = self->m_authorized;
        auto checkUpdate = update->checkUpdateNeed();
        auto ownUser = signedIn ? profile->getOwnUser() : nothingToDo();
        auto loadDrafts = signedIn ? drafts->loadDrafts() : nothingToDo();
        // Keeps the first exception in await order. If the update check and the drafts both fail,
        // the drafts are still awaited and the update check's error is the one rethrown.
        std::exception_ptr failure;
        try {
            co_await checkUpdate;
        } catch (...) {
            failure = std::current_exception();
        }
        try {
            co_await ownUser;
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
        try {
            co_await loadDrafts;
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
        finish();
        if (failure) std::rethrow_exception(failure);
    } catch (...) {
        finish();
        throw;
    }
}

QCoro::Task<> ShellLifecycle::setActiveStatus() {
    QPointer<ProfileCubit> profile = m_deps.profile;
    if (!profile || !m_authorized) co_return;
    UpdatePresenceRequestEntity request;
    request.status = PresenceStatus::active;
    request.newUserInput = true;
    request.pingOnly = false;
    request.lastUpdateId = -1;
    auto report = profile->updatePresence(request);
    co_await report;
}

// One absence can send this twice, once when the window turns inactive and again when the idle
// wait ends.
QCoro::Task<> ShellLifecycle::setIdleStatus() {
    QPointer<ProfileCubit> profile = m_deps.profile;
    if (!profile || !m_authorized) co_return;
    UpdatePresenceRequestEntity request;
    request.status = PresenceStatus::idle;
    request.newUserInput = false;
    request.pingOnly = false;
    auto report = profile->updatePresence(request);
    co_await report;
}

// The steps run in order, and an exception ends the chain, so the pending tap is handed over only
// after the presence report and the connection check have succeeded.
QCoro::Task<> ShellLifecycle::resumed() {
    QPointer<ShellLifecycle> self(this);
    auto active = setActiveStatus();
    co_await active;
    if (!self || !self->m_deps.realTime) co_return;
    auto ensure = self->m_deps.realTime->ensureConnection();
    co_await ensure;
    if (self && self->m_deps.processPendingTap) self->m_deps.processPendingTap();
}

// Unlike resumed(), ensures the connection first and reports presence afterwards.
QCoro::Task<> ShellLifecycle::cameBack() {
    QPointer<ShellLifecycle> self(this);
    if (m_deps.realTime) {
        auto ensure = m_deps.realTime->ensureConnection();
        co_await ensure;
    }
    if (!self) co_return;
    auto active = self->setActiveStatus();
    co_await active;
}

void ShellLifecycle::restartIdleWait() {
    if (m_wake) m_wake->cancel();
    // A cancelled token cannot serve the next wait. The old coroutine holds its own share of the
    // old token and can still read it on waking.
    m_wake = std::make_shared<CancelToken>();
    fireAndForget(waitForIdle(++m_idleGeneration, m_wake), "shell: idle wait");
}

// Input at 0 s and at 100 s gives two waits: the first is cancelled at 100 s, the second makes the
// shell idle at 220 s.
QCoro::Task<> ShellLifecycle::waitForIdle(int generation, std::shared_ptr<CancelToken> wake) {
    QPointer<ShellLifecycle> self(this);
    // This share keeps the sleeper alive if the shell is destroyed during the sleep.
    const std::shared_ptr<Sleeper> sleeper = m_deps.sleeper;
    auto wait = sleeper->sleep(kIdleLimit, wake);
    co_await wait;
    if (!self || wake->isCancelled() || self->m_idleGeneration != generation || !self->m_running)
        co_return;
    self->m_idle = true;
    Q_EMIT self->idleChanged();
    auto report = self->setIdleStatus();
    co_await report;
}

void ShellLifecycle::followAuth(const AuthState& state) {
    if (state.isAuthorized == m_authorized) return;
    // Set before the load starts, since the load reads it. Signing out reloads too, but then only
    // the real-time start and the update check do any work.
    m_authorized = state.isAuthorized;
    startInitialData();
    if (m_authorized && m_deps.realTime)
        fireAndForget(m_deps.realTime->registerFcmToken(), "shell: push token");
}

void ShellLifecycle::followUpdate(const UpdateState& state) {
    if (state.isUpdateRequired) m_deps.router->goNamed(QStringLiteral("/force-update"));
}
