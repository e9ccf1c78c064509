/*
 * Holds one open direct conversation, with a single person or a group, identified by its set of
 * user ids. An opening stores the ids, loads the members for the header and then the first page of
 * messages; a failed member load does not stop the page. Events and messages are matched by
 * comparing whole sets of participants, with or without the user's own id. Coroutines that outlive
 * a wait check that the cubit still exists and that their opening is still current before they
 * touch the state.
 */
#include "features/chat/chat_cubit.h"

#include <QJsonArray>

#include <algorithm>

#include "core/http/http_error.h"
#include "core/utils/async_guard.h"
#include "features/chat/message_not_sent.h"
#include "i18n/locale_settings.h"

// The base takes copies of the shared pointers before the struct is moved into m_dependencies,
// which is initialised after it.
ChatCubit::ChatCubit(Dependencies dependencies, QObject* parent)
    : ChatCubitMixin(CommonDependencies{dependencies.multiPollingService, dependencies.getMessages,
                                        dependencies.updateMessagesFlags, dependencies.uploadFile,
                                        dependencies.updateMessage, dependencies.getUsers,
                                        dependencies.filePicker},
                     parent)
    , m_dependencies(std::move(dependencies)) {
    start(true);
}

ChatHeader ChatCubit::header() const {
    return chatHeaderOf(m_state, t());
}

// Doubles, because QML numbers are doubles. Before a conversation is opened the list is empty.
QVariantList ChatCubit::userIdValues() const {
    QVariantList ids;
    if (m_state.userIds)
        for (qint64 id : *m_state.userIds) ids.append(double(id));
    return ids;
}

// sendMessage() uses this list as its recipients, so changing what it returns also changes who
// receives a message.
QList<qint64> ChatCubit::getChannelMembers() const {
    // A set has no order of its own: ids in ascending order, the same at every call.
    QList<qint64> ids = m_state.userIds ? m_state.userIds->values() : QList<qint64>();
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The members with the user's own id added. For members {5} and own id 2 this gives {2, 5}; if 2
// is already a member the set is unchanged.
QSet<qint64> ChatCubit::people() const {
    QSet<qint64> ids = m_state.userIds.value_or(QSet<qint64>());
    if (m_state.myUserId) ids.insert(*m_state.myUserId);
    return ids;
}

// No value before a conversation is opened. Otherwise one term carries all the ids, sorted because
// a QSet has no defined order, so the same members give the same request.
std::optional<QList<MessageNarrowEntity>> ChatCubit::narrow() const {
    if (!m_state.userIds) return std::nullopt;
    QList<qint64> sorted = m_state.userIds->values();
    std::sort(sorted.begin(), sorted.end());
    QJsonArray ids;
    for (qint64 id : sorted) ids.append(id);
    QList<MessageNarrowEntity> terms;
    terms.append(MessageNarrowEntity{NarrowOperator::dm, ids});
    return terms;
}

// Compares the full set of recipients, so a group message does not land in the chat with one of
// its members. With own id 2, recipients {2, 5} match a chat opened as {5} or as {2, 5}, but {2,
// 5, 7} match neither.
bool ChatCubit::belongsHere(const MessageEntity& message) const {
    if (!m_state.userIds || message.type != MessageType::private_ ||
        !message.displayRecipient.isDirect())
        return false;
    QSet<qint64> recipients;
    for (const RecipientEntity& person : message.displayRecipient.recipients())
        recipients.insert(person.userId);
    // The members may be given with or without the user's own id.
    return recipients == *m_state.userIds || recipients == people();
}

void ChatCubit::onTypingEvents(const TypingEventEntity& event) {
    if (!isOwnEvent(event) || !m_state.userIds) return;
    if (event.messageType != TypingMessageType::direct || event.recipientIds.isEmpty()) return;
    QSet<qint64> recipients(event.recipientIds.cbegin(), event.recipientIds.cend());
    // The sender is added so that the set covers all participants even when the recipients leave
    // the sender out; if already there, nothing changes.
    recipients.insert(event.sender.userId);
    if (recipients != *m_state.userIds && recipients != people()) return;
    if (event.op == TypingEventOp::start) {
        // The user's own typing, for instance from another device, is not shown.
        if (event.sender.userId != m_state.myUserId) setTypingId(event.sender.userId);
    } else if (m_state.typingId == event.sender.userId) {
        setTypingId(std::nullopt);
    }
}

// Returns early when nothing changes, so repeated start events do not emit. The header is built
// from the same state and is therefore notified as well.
void ChatCubit::setTypingId(std::optional<qint64> id) {
    if (m_state.typingId == id) return;
    m_state.typingId = id;
    Q_EMIT typingChanged();
    Q_EMIT headerChanged();
    Q_EMIT stateChanged();
}

QCoro::Task<> ChatCubit::getInitialData(std::optional<qint64> firstMessageId, qint64 myUserId,
                                        QList<qint64> userIds) {
    const QPointer<ChatCubit> self(this);
    beginOpening();
    // Taken after beginOpening() so that it stands for this opening, and handed to loadMembers()
    // so that both check the same one.
    const int opened = generation();
    // Cleared before the members change, so a typing person from the previous chat does not carry
    // over.
    setTypingId(std::nullopt);
    m_state.userIds = QSet<qint64>(userIds.cbegin(), userIds.cend());
    m_state.myUserId = myUserId;
    // Both are cleared so the header does not show the previous chat's people, and so reload() can
    // tell that the members are missing.
    m_state.userEntity.reset();
    m_state.groupUsers.reset();
    Q_EMIT membersChanged();
    Q_EMIT headerChanged();
    // Members first, then the first page.
    QCoro::Task<> members = loadMembers(opened);
    co_await members;
    // loadMembers() also returns normally after a failure or when it was overtaken; only the
    // latter must stop here.
    if (!self || !self->isCurrent(opened)) co_return;
    QCoro::Task<> page = self->getMessages(myUserId, firstMessageId, true);
    co_await page;
}

void ChatCubit::open(double firstMessageId, double myUserId, const QVariantList& userIds) {
    QList<qint64> ids;
    for (const QVariant& id : userIds) ids.append(qint64(id.toDouble()));
    // A negative id means no particular message; 0 and above are passed on.
    const std::optional<qint64> first =
        firstMessageId >= 0 ? std::optional<qint64>(qint64(firstMessageId)) : std::nullopt;
    fireAndForget(getInitialData(first, qint64(myUserId), ids), "ChatCubit::getInitialData");
}

// Fills either userEntity or groupUsers, depending on the members. m_state.userIds must be set, as
// it is dereferenced at once; getInitialData() sets it and reload() tests it before calling.
QCoro::Task<> ChatCubit::loadMembers(int opened) {
    const QPointer<ChatCubit> self(this);
    // The ids and use cases are copied to locals, so they remain valid across the waits even if
    // another chat is opened or the cubit is destroyed.
    const QSet<qint64> ids = *m_state.userIds;
    const qint64 me = m_state.myUserId.value_or(-1);
    const auto getUserById = m_dependencies.getUserById;
    const auto getPresence = m_dependencies.getUserPresence;
    const auto getUsers = m_dependencies.getUsers;
    try {
        // One person's chat: with own id 2, {2, 5} loads user 5, and {2} is the chat with oneself
        // and loads user 2. A set such as {2, 5, 7} takes the group branch.
        if (ids.size() == 2 || (ids.size() == 1 && ids.contains(me))) {
            qint64 other = me;
            for (qint64 id : ids)
                if (id != me) other = id;
            QCoro::Task<UserEntity> fetching = getUserById->call(other);
            const UserEntity user = co_await fetching;
            // Checked after each wait here, so an overtaken opening does not go on to ask for a
            // presence.
            if (!self || !self->isCurrent(opened)) co_return;
            DmUserEntity entry = user.toDmUser();
            // No presence is requested for oneself or for a bot; the entry then keeps what
            // toDmUser() set.
            if (other != me && !user.isBot) {
                QCoro::Task<UserPresenceResponseEntity> asking = getPresence->call(other);
                const UserPresenceResponseEntity presence = co_await asking;
                if (!self || !self->isCurrent(opened)) co_return;
                if (presence.presence.aggregated) {
                    entry.presenceStatus = presence.presence.aggregated->status;
                    entry.presenceTimestamp = presence.presence.aggregated->timestamp;
                }
            }
            // Stored after the presence step, so a failed presence request leaves the entry unset
            // and reload() fetches it again.
            self->m_state.userEntity = entry;
        } else {
            QList<qint64> asked = ids.values();
            std::sort(asked.begin(), asked.end());
            asked.append(me);
            UsersRequestEntity request;
            request.userIds = asked;
            QCoro::Task<QList<UserEntity>> fetching = getUsers->call(std::move(request));
            const QList<UserEntity> users = co_await fetching;
            if (!self || !self->isCurrent(opened)) co_return;
            QList<DmUserEntity> members;
            for (const UserEntity& user : users) members.append(user.toDmUser());
            self->m_state.groupUsers = members;
        }
        Q_EMIT self->membersChanged();
        Q_EMIT self->headerChanged();
        Q_EMIT self->stateChanged();
    } catch (...) {
        // Reported but not rethrown: the caller goes on to the messages, and the unset members
        // make reload() try again.
        inspectError(std::current_exception(), "ChatCubit::loadMembers");
    }
}

QCoro::Task<> ChatCubit::getMessages(qint64 myUserId, std::optional<qint64> firstMessageId,
                                     bool opening) {
    m_state.myUserId = myUserId;
    try {
        QCoro::Task<std::optional<QList<MessageEntity>>> loading =
            loadFirstPage(firstMessageId, opening);
        // The returned page is not needed here; unlike in a channel, the order of members does not
        // depend on who wrote last.
        co_await loading;
    } catch (...) {
        inspectError(std::current_exception(), "ChatCubit::getMessages");
    }
}

QCoro::Task<> ChatCubit::reload() {
    const QPointer<ChatCubit> self(this);
    const int opened = generation();
    // True when a chat is open but neither kind of member data has arrived. Members that did load
    // are not fetched again.
    if (!m_state.userEntity && !m_state.groupUsers && m_state.userIds) {
        QCoro::Task<> members = loadMembers(opened);
        co_await members;
        if (!self || !self->isCurrent(opened)) co_return;
    }
    // Anchor and opening flag are read after the wait, so they are current when the page is
    // requested.
    QCoro::Task<> page = self->getMessages(self->m_state.myUserId.value_or(-1),
                                           self->firstPageAnchor(), self->firstPageOpening());
    co_await page;
}

void ChatCubit::showNewestMessages() {
    // Passes neither a message id nor the opening flag, unlike getInitialData().
    fireAndForget(getMessages(m_state.myUserId.value_or(-1)), "ChatCubit::getMessages");
}

QCoro::Task<> ChatCubit::sendMessage(QString text, bool withUploads) {
    // Surfaces when the task is awaited, because this is a coroutine.
    if (!m_state.userIds) throw MessageNotSent(MessageNotSent::Reason::notLoaded);
    SendMessageRequestEntity request;
    request.type = SendMessageType::direct;
    // The recipients are copied before the first wait, so opening another chat during the send
    // does not redirect the message.
    request.to = getChannelMembers();
    std::sort(request.to.begin(), request.to.end());
    co_await sendNewMessage(m_dependencies.sendMessage, std::move(request), std::move(text),
                            "ChatCubit::sendMessage", withUploads);
}

void ChatCubit::send(const QString& text) {
    fireAndForget(sendMessage(text), "ChatCubit::sendMessage");
}
