/*
 * Loads the people behind a list of member ids and joins each with a presence for the information
 * panel. A load first publishes an empty state, then fetches users and presences one after the
 * other and publishes the joined list in one step. A generation counter decides which of several
 * overlapping loads may publish. The display rows are not stored but built from the members
 * whenever they are read.
 */
#include "features/channel_chat/channel_members_info_cubit.h"

#include <QPointer>

#include <algorithm>

#include "core/utils/async_guard.h"
#include "features/info_panel/info_panel_texts.h"
#include "i18n/locale_settings.h"

// The time is taken once, so all rows of one reading measure presence against the same moment.
QVariantList ChannelMembersInfoState::rows() const {
    QVariantList shown;
    const QDateTime now = QDateTime::currentDateTime();
    for (const DmUserEntity& member : members) shown.append(infoPanelUser(t(), member, now));
    return shown;
}

ChannelMembersInfoCubit::ChannelMembersInfoCubit(
    std::shared_ptr<GetUsersUseCase> getUsers,
    std::shared_ptr<GetAllPresencesUseCase> getAllPresences, QObject* parent)
    : QObject(parent)
    , m_getUsers(std::move(getUsers))
    , m_getAllPresences(std::move(getAllPresences)) {}

// Emits even if nothing differs, as the state has no equality to compare with; the state is
// replaced first, so handlers read the new one.
void ChannelMembersInfoCubit::publish(ChannelMembersInfoState state) {
    m_state = std::move(state);
    Q_EMIT stateChanged(m_state);
}

void ChannelMembersInfoCubit::load(const QVariantList& memberIds) {
    // Ids come from QML as numbers (doubles, exact to 2^53).
    QSet<qint64> ids;
    // The set drops ids given twice.
    for (const QVariant& id : memberIds) ids.insert(qint64(id.toDouble()));
    fireAndForget(getUsers(std::move(ids)), "ChannelMembersInfoCubit::getUsers");
}

QCoro::Task<> ChannelMembersInfoCubit::getUsers(QSet<qint64> memberIds) {
    const QPointer<ChannelMembersInfoCubit> self(this);
    // Local copies keep the use cases alive if the cubit is destroyed during a wait.
    const auto getUsers = m_getUsers;
    const auto getAllPresences = m_getAllPresences;
    // Each load takes the next number. If load 2 starts while load 1 waits, load 1 later finds 2
    // in m_generation and drops its answer.
    const int generation = ++m_generation;
    // Runs before the first wait, so the previous channel's members disappear at once.
    publish(ChannelMembersInfoState{});
    try {
        QList<qint64> ids(memberIds.begin(), memberIds.end());
        // QSet has no defined order; sorting makes equal sets give equal requests.
        std::sort(ids.begin(), ids.end());
        QCoro::Task<QList<UserEntity>> fetchingUsers = getUsers->call(UsersRequestEntity{ids});
        const QList<UserEntity> users = co_await fetchingUsers;
        QCoro::Task<PresencesResponseEntity> fetchingPresences = getAllPresences->call();
        const PresencesResponseEntity presences = co_await fetchingPresences;
        // Checked once after both waits, because only locals are used between them.
        if (!self || self->m_generation != generation) co_return;
        ChannelMembersInfoState loaded;
        loaded.isLoaded = true;
        for (const UserEntity& user : users) {
            DmUserEntity member = user.toDmUser();
            // Users without an entry, or whose entry has no aggregated presence, keep the values
            // that toDmUser() gave them.
            const auto entry = presences.presences.constFind(user.email);
            if (entry != presences.presences.constEnd() && entry->aggregated) {
                member.presenceStatus = entry->aggregated->status;
                member.presenceTimestamp = entry->aggregated->timestamp;
            }
            loaded.members.append(std::move(member));
        }
        self->publish(std::move(loaded));
    } catch (...) {
        // If only the presences fail, the fetched users are dropped too, since publishing comes
        // last.
        inspectError(std::current_exception(), "ChannelMembersInfoCubit::getUsers");
    }
}
