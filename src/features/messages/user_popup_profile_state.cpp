/*
 * Loads one user for a profile card and opens the direct conversation with them. start launches
 * the fetch, whose result or failure ends the loading state and emits changed; only a successful
 * one lets openDirectChat proceed. That method then picks a route by window width: the messenger
 * branch in a wide window, a pushed conversation page in a narrower one.
 */
#include "features/messages/user_popup_profile_state.h"

#include <QPointer>
#include <QSet>
#include <QStringList>

#include "core/config/screen_size.h"
#include "core/utils/async_guard.h"
#include "features/chat_list/messenger_cubit.h"
#include "navigation/router.h"

UserPopupProfileState::UserPopupProfileState(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , OpenChatMixin(dependencies.messenger, dependencies.router)
    , m_getUserById(std::move(dependencies.getUserById))
    , m_goToBranch(std::move(dependencies.goToBranch)) {}

void UserPopupProfileState::start(double userId) {
    if (m_started) return;
    m_started = true;
    m_userId = qint64(userId);
    fireAndForget(getUserById(m_userId), "UserPopupProfileState::getUserById");
}

QCoro::Task<> UserPopupProfileState::getUserById(qint64 userId) {
    // The card can be destroyed while the fetch runs. The QPointer turns null then, and both the
    // success and the failure path check it before touching a member; the use case is copied for
    // the same reason.
    const QPointer<UserPopupProfileState> self(this);
    const auto getUserById = m_getUserById;
    try {
        QCoro::Task<UserEntity> fetching = getUserById->call(userId);
        const UserEntity user = co_await fetching;
        if (!self) co_return;
        self->m_user = user.toDmUser();
        self->m_loading = false;
        Q_EMIT self->changed();
    } catch (...) {
        // The card says so; the placeholder user must not be written to.
        inspectError(std::current_exception(), "UserPopupProfileState::getUserById");
        if (!self) co_return;
        self->m_loading = false;
        self->m_failed = true;
        Q_EMIT self->changed();
    }
}

bool UserPopupProfileState::opensAsPage(double windowWidth) {
    const ScreenSize size = currentSize(windowWidth);
    return size != ScreenSize::desktop && size != ScreenSize::laptop;
}

qint64 UserPopupProfileState::ownUserId() const {
    // -1 stands for an own user that is not known yet.
    if (!messenger() || !messenger()->state().selfUser) return -1;
    return messenger()->state().selfUser->userId;
}

void UserPopupProfileState::openDirectChat(double windowWidth) {
    if (!canOpenChat()) return;
    const qint64 own = ownUserId();
    QList<qint64> members{own};
    // For a mention of oneself the list keeps a single id instead of the same id twice.
    if (m_userId != own) members.append(m_userId);
    if (!opensAsPage(windowWidth)) {
        // The shell switches to the messenger first, then the conversation is opened there.
        if (m_goToBranch) m_goToBranch(1);
        openChat(windowWidth, -1, members);
        return;
    }
    if (!router()) return;
    // Sets compare without regard to order. With own id 5 and user 9, a chat listing 9, 5 matches,
    // while one listing 5, 9, 12 does not, so a group containing both people is never taken for
    // their direct chat.
    const QSet<qint64> wanted(members.begin(), members.end());
    qint64 chatId = -1;
    if (messenger()) {
        for (const ChatEntity& chat : messenger()->state().chats) {
            // A chat whose members are unknown cannot be matched and is passed over; if no chat
            // matches, the id stays -1.
            if (!chat.memberIds) continue;
            const QSet<qint64> chatMembers(chat.memberIds->begin(), chat.memberIds->end());
            if (chatMembers == wanted) {
                chatId = chat.chatId;
                break;
            }
        }
    }
    // The conversation page of the whole member set, the own id included: its live messages
    // are matched against every member.
    QStringList ids;
    for (qint64 id : members) ids.append(QString::number(id));
    router()->pushNamed(QStringLiteral("/group-chat"),
                        {{QStringLiteral("chatId"), QString::number(chatId)},
                         {QStringLiteral("userIds"), ids.join(QLatin1Char(','))}},
                        routeExtras(std::nullopt, std::nullopt));
}
