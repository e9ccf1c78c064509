/*
 * Keeps one ProfileState and replaces it through publish, which tells listeners about the new
 * state and, separately, about a change of owner. Loading and status changes are coroutines: the
 * selected organization or the user can change while they wait, so they compare owners again
 * before writing a result. Presence runs beside this: updatePresence reports once to each target
 * and starts or stops a loop that repeats the active report. Its bookkeeping lives in the same
 * state but is changed in place, without a signal.
 */
#include "features/profile/profile_cubit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonObject>
#include <QPointer>

#include "core/config/app_constants.h"
#include "core/http/cancel_token.h"
#include "core/http/http_error.h"
#include "core/utils/async_guard.h"
#include "core/utils/sleeper.h"
#include "domain/common/entities/server_exception_entity.h"

namespace {
// The key of the selected organization's bookkeeping while none is selected.
constexpr qint64 kNoOrganization = -1;

// Tells whether a result that arrived after a wait still belongs to what is shown. The user id
// alone is not enough, since two servers can give the same id to different people.
bool sameOwner(const ProfileState& state, const std::optional<qint64>& organizationId,
               qint64 userId) {
    return state.user && state.user->userId == userId && state.organizationId == organizationId;
}
}  // namespace

// Without otherOrganizations only the main client receives presence reports; without a clock the
// pauses use a TimerSleeper.
ProfileCubit::ProfileCubit(std::shared_ptr<GetOwnUserUseCase> getOwnUser,
                           std::shared_ptr<UpdatePresenceUseCase> updatePresence,
                           std::shared_ptr<GetUserStatusUseCase> getUserStatus,
                           std::shared_ptr<UpdateMyStatusUseCase> updateMyStatus,
                           std::shared_ptr<PresenceTargets> otherOrganizations,
                           std::shared_ptr<Sleeper> clock)
    : m_getOwnUser(std::move(getOwnUser))
    , m_updatePresence(std::move(updatePresence))
    , m_getUserStatus(std::move(getUserStatus))
    , m_updateMyStatus(std::move(updateMyStatus))
    , m_otherOrganizations(std::move(otherOrganizations))
    , m_clock(clock ? std::move(clock) : std::make_shared<TimerSleeper>()) {}

// Cancels the token, so a periodic loop still waiting ends instead of reporting again.
ProfileCubit::~ProfileCubit() {
    close();
}

void ProfileCubit::close() {
    stopPeriodicReports();
}

std::optional<OwnUser> ProfileCubit::ownUser() const {
    if (!m_state.user || !m_state.organizationId) return std::nullopt;
    OwnUser own;
    own.organizationId = *m_state.organizationId;
    own.user = *m_state.user;
    return own;
}

void ProfileCubit::publish(ProfileState state) {
    const bool ownerChanged = state.organizationId != m_state.organizationId ||
                              state.user.has_value() != m_state.user.has_value() ||
                              (state.user && state.user->userId != m_state.user->userId);
    m_state = std::move(state);
    Q_EMIT stateChanged(m_state);
    if (ownerChanged) Q_EMIT ownUserChanged();
}

// The key is the organization selected at the time of the call, so a call made after a switch does
// not join the load for the previous one.
QCoro::Task<> ProfileCubit::getOwnUser() {
    return m_ownUserRun.run(AppConstants::selectedOrganizationId, [this] { return loadOwnUser(); });
}

QCoro::Task<> ProfileCubit::loadOwnUser() {
    QPointer<ProfileCubit> self(this);
    // Local copies keep the use cases alive across the waits, even if the cubit is destroyed
    // meanwhile.
    const auto getOwnUser = m_getOwnUser;
    const auto getUserStatus = m_getUserStatus;
    const std::optional<qint64> organizationId = AppConstants::selectedOrganizationId;
    UserEntity user;
    try {
        user = co_await getOwnUser->call();
    } catch (...) {
        inspectError(std::current_exception(), "ProfileCubit.getOwnUser");
        // The previous organization's user must not stand for this one.
        if (self && self->m_state.user && self->m_state.organizationId != organizationId)
            self->publish(self->m_state.copyWith(std::nullopt, std::nullopt));
        co_return;
    }
    // A later switch owns the state now.
    if (!self || AppConstants::selectedOrganizationId != organizationId) co_return;
    // Published before the status is requested, so the user appears without waiting for it and
    // stays if that request fails.
    self->publish(self->m_state.copyWith(user, organizationId));

    UserStatusRequestEntity statusRequest;
    statusRequest.userId = user.userId;
    UserStatusEntity status;
    try {
        status = co_await getUserStatus->call(statusRequest);
    } catch (...) {
        inspectError(std::current_exception(), "ProfileCubit.getOwnUser");
        co_return;
    }
    // The user may have been forgotten or replaced during the second request. The status is put
    // into the user now in the state, not into the local copy, so other fields published meanwhile
    // are kept.
    if (!self || !sameOwner(self->m_state, organizationId, user.userId)) co_return;
    UserEntity withStatus = *self->m_state.user;
    withStatus.status = status;
    self->publish(self->m_state.copyWith(std::move(withStatus), organizationId));
}

// Only the user and organization are cleared; copyWith carries the presence bookkeeping over, so
// the update ids survive.
void ProfileCubit::forgetOwnUser() {
    if (m_state.user) publish(m_state.copyWith(std::nullopt, std::nullopt));
}

QCoro::Task<> ProfileCubit::updateStatus(UpdateMyStatusRequestEntity request) {
    if (!m_state.user) co_return;
    QPointer<ProfileCubit> self(this);
    const auto updateMyStatus = m_updateMyStatus;
    // Owner and old status are captured before the optimistic publish, because afterwards the
    // state holds the new status.
    const std::optional<qint64> organizationId = m_state.organizationId;
    const qint64 userId = m_state.user->userId;
    const std::optional<UserStatusEntity> previous = m_state.user->status;

    UserStatusEntity optimistic;
    optimistic.emojiName = request.emojiName;
    optimistic.emojiCode = request.emojiCode;
    optimistic.statusText = request.statusText;
    UserEntity changed = *m_state.user;
    changed.status = optimistic;
    publish(m_state.copyWith(std::move(changed), organizationId));
    try {
        co_await updateMyStatus->call(request);
    } catch (...) {
        inspectError(std::current_exception(), "ProfileCubit.updateStatus");
        // The old status is put back only while the same user is shown; after a switch it would
        // land on someone else. Just the status is restored, leaving the user's other fields as
        // they are now.
        if (self && sameOwner(self->m_state, organizationId, userId)) {
            UserEntity restored = *self->m_state.user;
            restored.status = previous;
            self->publish(self->m_state.copyWith(std::move(restored), organizationId));
        }
        // Rethrown even when nothing was restored, so that saveStatus can report the failure.
        throw;
    }
}

// The main client comes first, under kNoOrganization when nothing is selected. With 3 selected and
// 3 and 5 signed in, the targets are 3 through the main client and 5 through its own.
QList<ProfileCubit::Target> ProfileCubit::presenceTargets() const {
    const std::optional<qint64> selected = AppConstants::selectedOrganizationId;
    QList<Target> targets;
    Target main;
    main.organizationId = selected.value_or(kNoOrganization);
    main.updatePresence = m_updatePresence;
    targets.append(main);
    if (!m_otherOrganizations) return targets;
    for (const PresenceTargets::Target& other : m_otherOrganizations->targets(selected)) {
        // The selected organization is already covered by the main client and would otherwise be
        // reported to twice.
        if (selected && other.organizationId == *selected) continue;
        Target target;
        target.organizationId = other.organizationId;
        target.updatePresence = other.updatePresence;
        targets.append(target);
    }
    return targets;
}

QCoro::Task<> ProfileCubit::updatePresence(UpdatePresenceRequestEntity request) {
    if (request.status == PresenceStatus::active)
        startPeriodicReports();
    else
        stopPeriodicReports();
    QCoro::Task<> reporting = reportToAll(std::move(request), false);
    co_await reporting;
}

// Targets are listed once, before the first wait, and served one after another, so a slow server
// delays the following ones. A failed report does not stop the round, because reportTo catches it.
QCoro::Task<> ProfileCubit::reportToAll(UpdatePresenceRequestEntity request, bool periodic) {
    QPointer<ProfileCubit> self(this);
    const QList<Target> targets = presenceTargets();
    for (const Target& target : targets) {
        if (!self) co_return;
        QCoro::Task<> reporting = self->reportTo(target, request, periodic);
        co_await reporting;
    }
}

QCoro::Task<> ProfileCubit::reportTo(Target target, UpdatePresenceRequestEntity request,
                                     bool periodic) {
    QPointer<ProfileCubit> self(this);
    // Creates the entry on first use with the status idle, so a first idle report to a new
    // organization is not sent. The reference must not be used after the wait: the hash may have
    // grown or the whole state been replaced by then.
    PresenceBookkeeping& book = m_state.presence[target.organizationId];
    // Recorded before sending, so the same status reported again meanwhile is not sent twice.
    if (!periodic && book.lastPresenceStatus == request.status) co_return;
    book.lastPresenceStatus = request.status;
    // Each organization gets its own last id; request is a copy, so the id does not carry over to
    // the next target.
    request.lastUpdateId = book.presenceLastUpdateId;
    try {
        const UpdatePresenceResponseEntity answer = co_await target.updatePresence->call(request);
        if (self && answer.presenceLastUpdateId)
            self->m_state.presence[target.organizationId].presenceLastUpdateId =
                *answer.presenceLastUpdateId;
    } catch (...) {
        inspectError(std::current_exception(), "ProfileCubit.updatePresence");
    }
}

void ProfileCubit::startPeriodicReports() {
    // A set token means a loop is already running, so repeated active reports do not start a
    // second one.
    if (m_periodicStop) return;
    m_periodicStop = std::make_shared<CancelToken>();
    fireAndForget(runPeriodicReports(m_periodicStop), "ProfileCubit.periodicReports");
}

void ProfileCubit::stopPeriodicReports() {
    if (!m_periodicStop) return;
    // The loop holds its own reference to the token and sees the cancellation after m_periodicStop
    // is emptied. A later start makes a new token, so the old loop cannot come back to life.
    m_periodicStop->cancel();
    m_periodicStop.reset();
}

// Pauses first, because updatePresence sends the immediate report itself. Active at 0 s, idle at
// 30 s and active again at 40 s end the first loop, and the second one repeats at 100 s at the
// earliest. The interval runs from the end of one round to the start of the next.
QCoro::Task<> ProfileCubit::runPeriodicReports(std::shared_ptr<CancelToken> stop) {
    QPointer<ProfileCubit> self(this);
    const auto clock = m_clock;
    const std::chrono::milliseconds interval = kPresenceInterval;
    while (true) {
        QCoro::Task<> pause = clock->sleep(interval, stop);
        co_await pause;
        // Checked after each wait, since the cubit may have been destroyed or the reports stopped
        // during it.
        if (!self || stop->isCancelled()) co_return;
        UpdatePresenceRequestEntity request;
        request.status = PresenceStatus::active;
        request.newUserInput = false;
        request.pingOnly = false;
        QCoro::Task<> reporting = self->reportToAll(request, true);
        co_await reporting;
        if (!self || stop->isCancelled()) co_return;
    }
}

void ProfileCubit::saveStatus(const QString& statusText, const QString& emojiName,
                              const QString& emojiCode) {
    UpdateMyStatusRequestEntity request;
    request.statusText = statusText;
    request.emojiName = emojiName;
    request.emojiCode = emojiCode;
    QPointer<ProfileCubit> self(this);
    fireAndForget(
        [](QPointer<ProfileCubit> cubit, UpdateMyStatusRequestEntity sent) -> QCoro::Task<> {
            QString message;
            bool failed = false;
            try {
                QCoro::Task<> updating = cubit->updateStatus(std::move(sent));
                co_await updating;
            } catch (const ServerExceptionEntity& error) {
                failed = true;
                message = error.msg;
            } catch (const HttpError& error) {
                failed = true;
                const auto body = error.jsonObjectBody();
                // The server's own text is preferred; a body that is not JSON or has no "msg"
                // string falls back to the error's message.
                message = body ? body->value(QStringLiteral("msg")).toString() : QString();
                if (message.isEmpty()) message = error.message();
            }
            // The cubit may have been destroyed while the request ran.
            if (failed && cubit) Q_EMIT cubit->statusChangeFailed(message);
        }(self, std::move(request)),
        "ProfileCubit.saveStatus");
}

QString ProfileCubit::profileLink() const {
    // Without a loaded user the id is 0, so the link ends in "/#user/0".
    return AppConstants::baseUrl + QStringLiteral("/#user/") + QString::number(m_state.userId());
}

void ProfileCubit::copyProfileLink() const {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(profileLink());
}
