/*
 * Holds the chat list's state for the selected organization, changes it on user actions and on
 * real-time and profile events, and announces it through publish. Methods alter m_state first and
 * publish afterwards, so receivers see a finished change. The coroutines that await hold a
 * QPointer to notice the cubit's deletion, and those that fetch or send compare the organization
 * once answered. A row in the chats holds only until the list changes, so it is looked up again
 * after an await.
 */
#include "features/chat_list/messenger_cubit.h"

#include <QJsonArray>
#include <QPointer>

#include "core/config/app_constants.h"
#include "core/utils/async_guard.h"
#include "features/profile/profile_cubit.h"
#include "services/real_time/multi_polling_service.h"

// Without a polling service there are no real-time subscriptions and the cubit works from calls
// and the profile alone. The organization is -1 when none is selected, which chatsOrganizationId
// reads as none.
MessengerCubit::MessengerCubit(Dependencies dependencies, QObject* parent)
    : ChatListAccess(parent)
    , m_dependencies(std::move(dependencies))
    , m_state(MessengerState::initial())
    , m_selectedOrganizationId(AppConstants::selectedOrganizationId.value_or(-1)) {
    RealTimeService* events = m_dependencies.multiPollingService
                                  ? m_dependencies.multiPollingService->events().get()
                                  : nullptr;
    if (events) {
        m_subscriptions << connect(events, &RealTimeService::messageEventsStream, this,
                                   &MessengerCubit::onMessageEvents);
        m_subscriptions << connect(events, &RealTimeService::messageFlagsEventsStream, this,
                                   &MessengerCubit::onMessageFlagsEvents);
    }
    if (ProfileCubit* profile = m_dependencies.profileCubit.get()) {
        m_subscriptions << connect(profile, &ProfileCubit::stateChanged, this,
                                   &MessengerCubit::onProfileStateChanged);
        // The connection reports later changes only; a profile that is already loaded is taken in
        // by this call.
        onProfileStateChanged(profile->state());
    }
    if (events) {
        m_subscriptions << connect(events, &RealTimeService::subscriptionEventsStream, this,
                                   &MessengerCubit::onSubscriptionEvents);
        m_subscriptions << connect(events, &RealTimeService::deleteMessageEventsStream, this,
                                   &MessengerCubit::onDeleteEvents);
        m_subscriptions << connect(events, &RealTimeService::updateMessageEventsStream, this,
                                   &MessengerCubit::onUpdateMessageEvents);
        m_subscriptions << connect(events, &RealTimeService::userTopicEventsStream, this,
                                   &MessengerCubit::onUserTopicEvents);
    }
    if (MultiPollingService* hub = m_dependencies.multiPollingService.get()) {
        m_subscriptions << connect(hub, &MultiPollingService::connectionStatusStream, this,
                                   &MessengerCubit::onConnectionStatus);
    }
}

MessengerCubit::~MessengerCubit() {
    close();
}

// Can be called before destruction and again by the destructor: the timer pointer is nulled and
// the subscriptions are cleared, so a second call finds nothing to do. From then on publish is
// silent.
void MessengerCubit::close() {
    if (m_foldersPollingTimer) {
        m_foldersPollingTimer->stop();
        delete m_foldersPollingTimer;
        m_foldersPollingTimer = nullptr;
    }
    for (const auto& subscription : std::as_const(m_subscriptions)) disconnect(subscription);
    m_subscriptions.clear();
    m_closed = true;
}

// Announces m_state. The focused message is dropped unless keepFocus is set, so a method that has
// just set the focus must pass true or lose it. changedChatIds lets receivers limit their work to
// those chats; nullopt means they compare all.
void MessengerCubit::publish(bool keepFocus, std::optional<QList<qint64>> changedChatIds) {
    if (m_closed) return;
    if (!keepFocus) m_state.focusedMessageId.reset();
    // Readable by the receivers of this publish only: a publish made inside one of them says
    // nothing about the chats, so the rest of the receivers compare every chat.
    m_changedChatIds = std::move(changedChatIds);
    Q_EMIT stateChanged(m_state);
    m_changedChatIds.reset();

    // Notifications read the chats and their muted marks: tell them only when those changed.
    const std::optional<qint64> organization = chatsOrganizationId();
    // An order-independent fingerprint of the muted chats, so sorting the list does not count as a
    // change. Each term is made odd, hence never zero: muting or unmuting a single chat always
    // changes the sum, even when it wraps around.
    size_t muted = 0;
    for (const ChatEntity& chat : std::as_const(m_state.chats))
        if (chat.isMuted) muted += qHash(chat.chatId) | 1;
    if (organization != m_toldOrganization || muted != m_toldMuted ||
        m_state.chats.size() != m_toldCount) {
        // Remembered before the signal, so that a publish made inside one of its receivers does
        // not announce the same change again.
        m_toldOrganization = organization;
        m_toldMuted = muted;
        m_toldCount = m_state.chats.size();
        Q_EMIT chatsChanged();
    }
}

// Nothing while the list is empty, so the arrival of the first chats also counts as a change of
// organization in publish.
std::optional<qint64> MessengerCubit::chatsOrganizationId() const {
    if (m_state.chats.isEmpty() || m_selectedOrganizationId < 0) return std::nullopt;
    return m_selectedOrganizationId;
}

// Row of the chat, or -1. The hash holds the last known rows; it is rebuilt only after
// m_chatRowsValid was cleared, and otherwise corrected one entry at a time as chats are looked up.
qsizetype MessengerCubit::chatRow(qint64 chatId) const {
    if (!m_chatRowsValid) {
        m_chatRows.clear();
        m_chatRows.reserve(m_state.chats.size());
        // The first chat of an id wins, as every lookup by id takes the first.
        for (qsizetype row = m_state.chats.size() - 1; row >= 0; --row)
            m_chatRows.insert(m_state.chats.at(row).chatId, row);
        m_chatRowsValid = true;
    }
    const auto it = m_chatRows.find(chatId);
    if (it == m_chatRows.end()) return -1;
    // A chat moved to its place shifts the rows it passed by one, which are not rewritten:
    // each row is looked for outward from where it was last seen.
    const qsizetype last = *it;
    const qsizetype size = m_state.chats.size();
    // From a last row of 5 it tries 5, then 4 and 6, then 3 and 7. A chat that moved little is
    // found in a few steps; one that is no longer in the list costs a walk over all rows.
    for (qsizetype distance = 0; distance < size; ++distance) {
        for (const qsizetype row : {last - distance, last + distance}) {
            if (row >= 0 && row < size && m_state.chats.at(row).chatId == chatId) {
                *it = row;
                return row;
            }
        }
    }
    return -1;
}

// A plain walk over the chats. Direct chats have no channel id and so never match.
qsizetype MessengerCubit::channelChatRow(qint64 channelId) const {
    for (qsizetype row = 0; row < m_state.chats.size(); ++row) {
        if (m_state.chats.at(row).channelId == channelId) return row;
    }
    return -1;
}

// False for all messages until the own user is known.
bool MessengerCubit::isMyMessage(const MessageEntity& message) const {
    return m_state.selfUser && message.senderId == m_state.selfUser->userId;
}

QDateTime MessengerCubit::instantOf(const MessageEntity& message) {
    return QDateTime::fromSecsSinceEpoch(message.timestamp, Qt::UTC);
}

// An answer that names no organization is not current.
bool MessengerCubit::isCurrent(const std::optional<qint64>& answerOrganizationId) const {
    return answerOrganizationId && *answerOrganizationId == m_selectedOrganizationId;
}

// Compares with the application-wide selection, whereas isCurrent compares with the id this cubit
// holds.
bool MessengerCubit::isSelectedOrganizationEvent(const EventEntity& event) const {
    return AppConstants::selectedOrganizationId == event.organizationId;
}

// ---- selection and sections -------------------------------------------------------------

void MessengerCubit::selectChat(const ChatEntity& chat, std::optional<QString> selectedTopic,
                                std::optional<qint64> focusedMessageId) {
    // A copy: later changes to the chat in the list do not reach the selection until it is
    // assigned again, as loadTopics does.
    m_state.selectedChat = chat;
    m_state.selectedTopic = std::move(selectedTopic);
    m_state.openedSection = OpenedSection::chat;
    m_state.focusedMessageId = focusedMessageId;
    // True, because the focus set just above would otherwise be cleared before anyone saw it.
    publish(true);
}

// Opens the chat at the message's topic. A chat not yet in the list is built from this one message
// first; if it still has no row afterwards, nothing is opened.
void MessengerCubit::openChatFromMessage(const MessageEntity& message) {
    qsizetype row = chatRow(message.recipientKey);
    if (row < 0) {
        const QList<MessageEntity> single{message};
        createChatsFromMessages(single);
        row = chatRow(message.recipientKey);
    }
    if (row < 0) return;
    const ChatEntity chat = m_state.chats.at(row);
    selectChat(chat, message.subject, std::nullopt);
}

void MessengerCubit::openChannelTopic(double channelId, const QString& topic) {
    // A double holds whole ids exactly up to 2^53, so the cast loses nothing below that.
    const qsizetype row = channelChatRow(qint64(channelId));
    if (row < 0) return;
    const ChatEntity chat = m_state.chats.at(row);
    selectChat(chat, topic, std::nullopt);
}

// Adds a channel's chat by fetching its newest message and building the chat from it, as chats are
// made from messages here. A channel already listed is left alone, and one without messages adds
// nothing.
QCoro::Task<> MessengerCubit::addChannelById(qint64 channelId) {
    if (channelChatRow(channelId) >= 0) co_return;
    QPointer<MessengerCubit> self(this);
    const auto getMessages = m_dependencies.getMessages;
    MessagesRequestEntity request;
    request.anchor = MessageAnchor::newest();
    request.numBefore = 1;
    request.numAfter = 0;
    request.includeAnchor = true;
    request.renderHtml = true;
    MessageNarrowEntity narrow;
    narrow.operator_ = NarrowOperator::channel;
    narrow.operand = channelId;
    QList<MessageNarrowEntity> narrows;
    narrows.append(narrow);
    request.narrow = narrows;
    try {
        QCoro::Task<MessagesResponseEntity> fetching = getMessages->call(std::move(request));
        const MessagesResponseEntity page = co_await fetching;
        // self comes first because the check after it reads the cubit, which may have been deleted
        // during the await.
        if (!self || !self->isCurrent(page.organizationId) || page.messages.isEmpty()) co_return;
        self->createChatsFromMessages(page.messages);
        self->sortChats();
    } catch (...) {
        // The error ends here and is not rethrown, so whoever awaits this task continues normally.
        inspectError(std::current_exception(), "MessengerCubit::addChannelById");
    }
}

// Opens the chat section with no selected chat: usersIds holds the people instead. It awaits
// nothing and is a task only by its signature.
QCoro::Task<> MessengerCubit::createEmptyChat(QSet<qint64> usersIds,
                                              std::optional<qint64> focusedMessageId) {
    m_state.usersIds = std::move(usersIds);
    m_state.openedSection = OpenedSection::chat;
    m_state.selectedChat.reset();
    m_state.focusedMessageId = focusedMessageId;
    publish(true);
    co_return;
}

// Also forgets the people set by createEmptyChat, but leaves the opened section as it is.
void MessengerCubit::unselectChat() {
    m_state.selectedChat.reset();
    m_state.selectedTopic.reset();
    m_state.usersIds.clear();
    publish();
}

void MessengerCubit::openSection(OpenedSection section) {
    m_state.openedSection = section;
    m_state.selectedChat.reset();
    m_state.selectedTopic.reset();
    publish();
}

// Publishes twice: at once, so the channel opens with the topics it already has, and again when
// the fetched ones are in the list. An unlisted channel changes nothing.
QCoro::Task<> MessengerCubit::loadTopics(qint64 channelId) {
    const qsizetype row = channelChatRow(channelId);
    if (row < 0) co_return;
    QPointer<MessengerCubit> self(this);
    m_state.selectedChat = m_state.chats.at(row);
    m_state.openedSection = OpenedSection::chat;
    publish();
    co_await getChannelTopics(channelId);
    if (!self) co_return;
    // The list may have been reordered during the await. The selection is a copy made before it,
    // so it is taken anew to include the topics getChannelTopics stored in the list.
    const qsizetype now = self->channelChatRow(channelId);
    if (now >= 0) self->m_state.selectedChat = self->m_state.chats.at(now);
    // The channel's chat went away meanwhile (another organization, a deletion): the
    // selection stays as it was rather than pointing at nothing.
    self->m_state.openedSection = OpenedSection::chat;
    self->publish();
}

// Fetches the channel's topics and completes each from what is held locally: the last message's
// sender and text, the unread ids and the user's visibility setting. The result is stored in the
// channel's chat and published.
QCoro::Task<> MessengerCubit::getChannelTopics(qint64 channelId) {
    QPointer<MessengerCubit> self(this);
    const auto getTopics = m_dependencies.getTopics;
    const qint64 organization = m_selectedOrganizationId;
    QList<UserTopicEntity> settings;
    // Read before the await, so these settings are as they stood when the request was made.
    if (m_dependencies.multiPollingService && AppConstants::selectedOrganizationId) {
        if (const auto connection = m_dependencies.multiPollingService->connection(
                *AppConstants::selectedOrganizationId))
            settings = connection->userTopics();
    }
    try {
        QCoro::Task<QList<TopicEntity>> fetching = getTopics->call(channelId);
        QList<TopicEntity> topics = co_await fetching;
        // An answer that arrives after a switch belongs to the previous organization.
        if (self && self->m_selectedOrganizationId == organization) {
            MessengerState& state = self->m_state;
            QHash<QString, qsizetype> byName;
            for (qsizetype i = 0; i < topics.size(); ++i) {
                TopicEntity& topic = topics[i];
                // Maps a topic name to its place in the answer; for a repeated name the first
                // place stays.
                if (!byName.contains(topic.topicName)) byName.insert(topic.topicName, i);
                // The newest message is found only if it is already loaded; otherwise the topic
                // gets the placeholder texts.
                const MessageEntity* newest = state.messages.find(topic.maxId);
                topic.lastMessageSenderName =
                    newest ? newest->senderFullName : QStringLiteral("Sender");
                topic.lastMessagePreview = newest ? newest->content.toString()
                                                  : QStringLiteral("Last message not found...");
            }
            state.unreadMessages.forEach([&](const MessageEntity& message) {
                // Skips this message only: a callback that returns nothing cannot stop
                // MessageList::forEach. Messages of topics absent from the answer are passed over
                // below.
                if (message.streamId != channelId) return;
                const auto it = byName.constFind(message.subject);
                if (it != byName.cend()) topics[*it].unreadMessages.insert(message.id);
            });
            for (const UserTopicEntity& setting : std::as_const(settings)) {
                // Topic names repeat between channels, so the name alone would apply another
                // channel's setting.
                if (setting.streamId != channelId) continue;
                const auto it = byName.constFind(setting.topicName);
                if (it != byName.cend()) topics[*it].visibilityPolicy = setting.visibilityPolicy;
            }
            const qsizetype row = self->channelChatRow(channelId);
            if (row >= 0) {
                // The last use of topics, which is moved into the chat. The row was looked up
                // after the await, since an earlier one could now point at another chat.
                state.chats[row].topics = std::move(topics);
                self->publish();
            }
        }
    } catch (...) {
        inspectError(std::current_exception(), "MessengerCubit::getChannelTopics");
    }
    // Reached after success, failure and a change of organization alike, so the channel does not
    // stay marked as loading.
    if (self) self->m_topicsLoadingChannelIds.remove(channelId);
}

// Marks a chat, or one of its topics, as read on the server batch by batch, then clears the local
// marks the server accepted. Nothing changes locally before the answers are in.
QCoro::Task<> MessengerCubit::readAllMessages(qint64 chatId, std::optional<QString> topicName) {
    qsizetype row = chatRow(chatId);
    if (row < 0) co_return;
    QPointer<MessengerCubit> self(this);
    // Kept as a local because the loop below uses it again after each await, when the cubit may be
    // gone. The loop touches locals only, and self is checked once it ends.
    const auto markRead = m_dependencies.updateMessagesFlagsNarrow;
    const qint64 organization = m_selectedOrganizationId;
    QList<MessageNarrowEntity> narrow;
    {
        // This reference lives only in the inner block: an await could let the list change and
        // leave it dangling.
        const ChatEntity& chat = m_state.chats.at(row);
        MessageNarrowEntity unread;
        unread.operator_ = NarrowOperator::isFilter;
        unread.operand = QStringLiteral("unread");
        narrow.append(unread);
        // A direct chat is narrowed by its members and a channel by its id; a topic name narrows
        // further. The conditions add up, so a topic request matches unread messages of that
        // channel and topic.
        if (chat.memberIds) {
            QJsonArray members;
            for (qint64 id : *chat.memberIds) members.append(id);
            MessageNarrowEntity dm;
            dm.operator_ = NarrowOperator::dm;
            dm.operand = members;
            narrow.append(dm);
        }
        if (chat.channelId) {
            MessageNarrowEntity channel;
            channel.operator_ = NarrowOperator::channel;
            channel.operand = *chat.channelId;
            narrow.append(channel);
        }
        if (topicName) {
            MessageNarrowEntity topic;
            topic.operator_ = NarrowOperator::topic;
            topic.operand = *topicName;
            narrow.append(topic);
        }
    }

    // Marks are cleared locally only as far as the server took them: up to the last id an
    // accepted batch processed, or all of them once a batch reached the newest message.
    bool complete = false;
    std::optional<qint64> acceptedUpTo;
    // Goes from the oldest message upwards, which is why a single id is enough to say how far the
    // server got.
    MessageAnchor anchor = MessageAnchor::oldest();
    try {
        while (true) {
            UpdateMessagesFlagsNarrowRequestEntity request;
            request.anchor = anchor;
            request.narrow = narrow;
            QCoro::Task<UpdateMessagesFlagsNarrowResponseEntity> sending =
                markRead->call(std::move(request));
            const UpdateMessagesFlagsNarrowResponseEntity answer = co_await sending;
            // A batch that reports no processed id keeps the limit reached by earlier ones.
            if (answer.lastProcessed) acceptedUpTo = answer.lastProcessed;
            const std::optional<qint64> next = answer.nextAnchorId();
            if (!next) {
                complete = true;
                break;
            }
            anchor = MessageAnchor::customId(*next);
        }
    } catch (...) {
        // Does not return: the batches accepted before the failure still have their marks cleared
        // below.
        inspectError(std::current_exception(), "MessengerCubit::readAllMessages");
    }
    // After a switch the chats in the state belong to another organization, so the marks are left
    // untouched.
    if (!self || self->m_selectedOrganizationId != organization) co_return;
    // If the first batch processed up to id 500 and the second failed, 500 is cleared and 501
    // stays unread. If the first one failed, no id qualifies.
    const auto accepted = [&](qint64 id) {
        return complete || (acceptedUpTo && id <= *acceptedUpTo);
    };

    MessengerState& state = self->m_state;
    row = self->chatRow(chatId);
    if (row < 0) co_return;
    ChatEntity& chat = state.chats[row];
    // Ids are gathered first and removed later, because MessageList::remove may compact its
    // storage while forEach is still walking it.
    QList<qint64> cleared;
    state.unreadMessages.forEach([&](const MessageEntity& message) {
        if (message.recipientKey != chatId || !accepted(message.id)) return;
        if (topicName && message.subject != *topicName) return;
        cleared.append(message.id);
    });
    // The chat and its topics keep unread ids of their own, which need not have a message in
    // state.unreadMessages, so these are gathered as well. An id met twice does no harm: removing
    // it again does nothing.
    if (!topicName) {
        for (qint64 id : chat.unreadMessages)
            if (accepted(id)) cleared.append(id);
        if (chat.topics) {
            for (TopicEntity& topic : *chat.topics) {
                for (qint64 id : topic.unreadMessages)
                    if (accepted(id)) cleared.append(id);
            }
        }
    } else if (chat.topics) {
        // With a topic given, the chat's own ids are not used, since an id alone does not tell its
        // topic; only the named topic's ids are added.
        for (const TopicEntity& topic : std::as_const(*chat.topics)) {
            if (topic.topicName != *topicName) continue;
            for (qint64 id : topic.unreadMessages)
                if (accepted(id)) cleared.append(id);
            break;
        }
    }
    for (qint64 id : std::as_const(cleared)) {
        state.unreadMessages.remove(id);
        chat.unreadMessages.remove(id);
    }
    // The topics hold separate sets, so each one in scope drops the cleared ids too, or it would
    // still count them as unread.
    if (chat.topics) {
        for (TopicEntity& topic : *chat.topics) {
            if (topicName && topic.topicName != *topicName) continue;
            for (qint64 id : std::as_const(cleared)) topic.unreadMessages.remove(id);
        }
    }
    // Comes after the removals and before publish, so that receivers get the folders and the chats
    // in agreement.
    self->recalculateUnreadMessagesForFolders();
    self->publish();
}

// Fills in the own user from the profile if it is not known yet. A user already held is not
// replaced here.
void MessengerCubit::getUser() {
    if (m_state.selfUser || !m_dependencies.profileCubit) return;
    m_state.selfUser = m_dependencies.profileCubit->state().user;
    publish();
}

void MessengerCubit::onProfileStateChanged(const ProfileState& profile) {
    if (!profile.user) return;
    // Only a different user id replaces the one held, so repeated profile updates of the same user
    // cause no publish.
    if (m_state.selfUser && m_state.selfUser->userId == profile.user->userId) return;
    m_state.selfUser = profile.user;
    publish();
}
