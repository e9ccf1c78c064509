/*
 * Builds a user directory from three server requests and filters it by text. getUsers fetches the
 * users and publishes them unsorted, then runs the unread and presence requests side by side, and
 * sorts once both have ended. The steps share m_state, which publish replaces before it emits the
 * change. Before touching the cubit again after a wait, the code checks that it still exists and
 * is not closed, since closing does not cancel a running request.
 */
#include "features/direct_messages/direct_messages_cubit.h"

#include <QHash>
#include <QPointer>
#include <QSet>

#include <algorithm>

#include "core/utils/async_guard.h"

namespace {
// A lower rank sorts first: active 0, idle 1, every other status 2.
int presenceRank(PresenceStatus status) {
    switch (status) {
        case PresenceStatus::active:
            return 0;
        case PresenceStatus::idle:
            return 1;
        default:
            return 2;
    }
}

// An unread message of a one-to-one conversation: its sender's id, else none.
std::optional<qint64> unreadDirectSender(const MessageEntity& message) {
    if (message.type != MessageType::private_) return std::nullopt;
    // Without flags the message counts as unread; only an explicit read flag rules it out.
    if (message.flags && message.flags->contains(QLatin1String("read"))) return std::nullopt;
    if (!message.displayRecipient.isDirect() || message.displayRecipient.recipients().size() != 2)
        return std::nullopt;
    return message.senderId;
}
}  // namespace

bool isBeforeInDirectory(const DmUserEntity& a, const DmUserEntity& b) {
    // The unread count decides first, whatever the presence: an idle user with 2 unread messages
    // comes before an active one with 1. Equal counts go by presence, then by name.
    if (a.unreadMessages.size() != b.unreadMessages.size())
        return a.unreadMessages.size() > b.unreadMessages.size();
    const int rankA = presenceRank(a.presenceStatus);
    const int rankB = presenceRank(b.presenceStatus);
    if (rankA != rankB) return rankA < rankB;
    // QString's operator< compares UTF-16 code units, without locale rules.
    return a.fullName < b.fullName;
}

DirectMessagesCubit::DirectMessagesCubit(std::shared_ptr<RealTimeService> realTimeService,
                                         std::shared_ptr<GetAllPresencesUseCase> getAllPresences,
                                         std::shared_ptr<GetUsersUseCase> getUsers,
                                         std::shared_ptr<GetMessagesUseCase> getMessages,
                                         QObject* parent)
    : QObject(parent)
    , m_getAllPresences(std::move(getAllPresences))
    , m_getUsers(std::move(getUsers))
    , m_getMessages(std::move(getMessages)) {
    // The directory is the server's state when the dialog opened: no live events.
    Q_UNUSED(realTimeService);
}

DirectMessagesCubit::~DirectMessagesCubit() {
    close();
}

void DirectMessagesCubit::close() {
    m_closed = true;
}

void DirectMessagesCubit::publish(DirectMessagesState state) {
    if (m_closed) return;
    m_state = std::move(state);
    Q_EMIT stateChanged(m_state);
}

void DirectMessagesCubit::load() {
    fireAndForget(getUsers(), "DirectMessagesCubit::getUsers");
}

QCoro::Task<> DirectMessagesCubit::getUsers() {
    const QPointer<DirectMessagesCubit> self(this);
    const auto getUsers = m_getUsers;
    DirectMessagesState pending = m_state;
    pending.isUsersPending = true;
    publish(std::move(pending));
    QList<UserEntity> users;
    try {
        QCoro::Task<QList<UserEntity>> fetching = getUsers->call(UsersRequestEntity{});
        users = co_await fetching;
    } catch (...) {
        inspectError(std::current_exception(), "DirectMessagesCubit::getUsers");
        co_return;
    }
    if (!self || self->m_closed) co_return;
    DirectMessagesState loaded = self->m_state;
    loaded.users.clear();
    loaded.users.reserve(users.size());
    for (const UserEntity& user : std::as_const(users)) loaded.users.append(user.toDmUser());
    loaded.filteredUsers = loaded.users;
    // Published before the unread counts and presences are known, so the names show without
    // waiting for them.
    self->publish(std::move(loaded));

    // Both at once; each ignores its own failure.
    QCoro::Task<> unread = self->getInitialMessages();
    // A QCoro task starts running when called, so both requests are under way before the first
    // co_await. Failures are caught inside each, so one failing does not stop the other or the
    // sort.
    QCoro::Task<> presences = self->getAllPresences();
    co_await unread;
    co_await presences;
    if (!self || self->m_closed) co_return;

    DirectMessagesState sorted = self->m_state;
    std::stable_sort(sorted.users.begin(), sorted.users.end(), isBeforeInDirectory);
    sorted.filteredUsers = sorted.users;
    // The sorted order goes out first while still pending; a second state then ends the pending
    // phase.
    self->publish(sorted);
    sorted.isUsersPending = false;
    self->publish(std::move(sorted));
}

QCoro::Task<> DirectMessagesCubit::getInitialMessages() {
    const QPointer<DirectMessagesCubit> self(this);
    const auto getMessages = m_getMessages;
    MessagesRequestEntity request;
    request.anchor = MessageAnchor::newest();
    request.narrow = QList<MessageNarrowEntity>{
        MessageNarrowEntity{NarrowOperator::isFilter, QJsonValue(QStringLiteral("dm"))}};
    // The page reaches back from the newest message, so unread messages older than the window are
    // not counted.
    request.numBefore = unreadWindow;
    request.numAfter = 0;
    request.includeAnchor = true;
    request.renderHtml = true;
    request.gravatarOnClient = false;
    MessagesResponseEntity page;
    try {
        QCoro::Task<MessagesResponseEntity> fetching = getMessages->call(std::move(request));
        page = co_await fetching;
    } catch (...) {
        inspectError(std::current_exception(), "DirectMessagesCubit::getInitialMessages");
        co_return;
    }
    if (!self || self->m_closed) co_return;
    QHash<qint64, QSet<qint64>> unreadBySender;
    for (const MessageEntity& message : std::as_const(page.messages)) {
        if (const auto sender = unreadDirectSender(message))
            unreadBySender[*sender].insert(message.id);
    }
    // Copied after the wait and published without another one, so presences written in the
    // meantime are not overwritten.
    DirectMessagesState marked = self->m_state;
    // A sender missing from the hash yields an empty set, so users without unread messages get a
    // count of 0.
    for (DmUserEntity& user : marked.users) user.unreadMessages = unreadBySender.value(user.userId);
    self->publish(std::move(marked));
}

QCoro::Task<> DirectMessagesCubit::getAllPresences() {
    const QPointer<DirectMessagesCubit> self(this);
    const auto getAllPresences = m_getAllPresences;
    PresencesResponseEntity answer;
    try {
        QCoro::Task<PresencesResponseEntity> fetching = getAllPresences->call();
        answer = co_await fetching;
    } catch (...) {
        inspectError(std::current_exception(), "DirectMessagesCubit::getAllPresences");
        co_return;
    }
    if (!self || self->m_closed) co_return;
    // Kept without a publish: the sorted list that follows shows it.
    for (DmUserEntity& user : self->m_state.users) {
        const auto entry = answer.presences.constFind(user.email);
        // A user without an aggregated presence keeps the presence values it already has.
        if (entry == answer.presences.constEnd() || !entry->aggregated) continue;
        user.presenceStatus = entry->aggregated->status;
        user.presenceTimestamp = entry->aggregated->timestamp;
    }
}

void DirectMessagesCubit::searchUsers(const QString& text) {
    // Every search starts from the full user list, so shortening the text brings back users that a
    // longer one hid.
    DirectMessagesState searched = m_state;
    if (text.isEmpty()) {
        searched.filteredUsers = searched.users;
    } else {
        const QString needle = text.toLower();
        searched.filteredUsers.clear();
        for (const DmUserEntity& user : std::as_const(searched.users)) {
            // Case is ignored and a part is enough: "min" finds the name Admin as well as an email
            // that contains it.
            if (user.fullName.toLower().contains(needle) || user.email.toLower().contains(needle))
                searched.filteredUsers.append(user);
        }
    }
    publish(std::move(searched));
}
