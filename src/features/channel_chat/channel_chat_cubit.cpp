/*
 * Keeps one open channel, or one topic in it, in step with the server: it loads the channel record
 * and its subscribers, then the first page of messages, and sends new ones. An opening clears the
 * state, sets the topic at once and waits for the channel, because narrow() has nothing to ask for
 * until the channel is known. Coroutines hold a QPointer to the cubit and, where a newer opening
 * could overtake them, the generation they began with, and check these after waiting before they
 * write to m_state. The base class reaches this conversation through the overrides narrow(),
 * belongsHere(), onMessagesMoved() and reload().
 */
#include "features/channel_chat/channel_chat_cubit.h"

#include <QPointer>

#include "core/config/app_constants.h"
#include "core/http/http_error.h"
#include "core/utils/async_guard.h"
#include "features/chat/message_not_sent.h"

namespace {
// Topics compare as the server compares them.
bool sameTopic(const QString& a, const QString& b) {
    // Case is ignored, so "Lunch" and "lunch" are one topic both when messages are matched and
    // when a moved topic is followed.
    return a.compare(b, Qt::CaseInsensitive) == 0;
}
}  // namespace

// The topic wins over the channel, so a topic's title shows while the channel record is still
// loading.
QString ChannelChatState::title() const {
    if (topic) return topic->topicName;
    return channel ? channel->name : QString();
}

// Ids go out as doubles because QML numbers are doubles; they stay exact up to 2^53.
QVariantList ChannelChatState::memberIds() const {
    QVariantList ids;
    for (qint64 id : channelMembers) ids.append(double(id));
    return ids;
}

// The base is built before m_dependencies, so the shared pointers are copied into
// CommonDependencies first and the struct is moved from afterwards. Moving it earlier would hand
// the base empty pointers.
ChannelChatCubit::ChannelChatCubit(Dependencies dependencies, QObject* parent)
    : ChatCubitMixin(CommonDependencies{dependencies.multiPollingService, dependencies.getMessages,
                                        dependencies.updateMessagesFlags, dependencies.uploadFile,
                                        dependencies.updateMessage, dependencies.getUsers,
                                        dependencies.filePicker},
                     parent)
    , m_dependencies(std::move(dependencies)) {
    // Called in the body, when m_state exists and virtual calls already reach this class's
    // overrides.
    start(false);
}

// Call this after any change to the channel, topic or subscribers: the QML properties read from
// them are bound to channelChanged, and stateChanged goes with it.
void ChannelChatCubit::notifyChannel() {
    Q_EMIT channelChanged();
    Q_EMIT stateChanged();
}

// isMessagesPending notifies through pagingChanged, not channelChanged, so the header's bindings
// are not re-evaluated when loading starts or ends.
void ChannelChatCubit::setMessagesPending(bool pending) {
    m_state.isMessagesPending = pending;
    Q_EMIT pagingChanged();
    Q_EMIT stateChanged();
}

// No value means that no channel is loaded yet, which differs from an empty list of terms. With a
// channel there is one term, and with a topic two.
std::optional<QList<MessageNarrowEntity>> ChannelChatCubit::narrow() const {
    if (!m_state.channel) return std::nullopt;
    // By id: a renamed channel keeps its id.
    QList<MessageNarrowEntity> terms;
    terms.append(MessageNarrowEntity{NarrowOperator::channel, m_state.channel->streamId});
    if (m_state.topic)
        terms.append(MessageNarrowEntity{NarrowOperator::topic, m_state.topic->topicName});
    return terms;
}

// Without an open topic, a message of the channel belongs here whatever its topic. Messages are
// rejected until the channel has loaded, since there is no id to compare with.
bool ChannelChatCubit::belongsHere(const MessageEntity& message) const {
    if (!m_state.channel || message.type != MessageType::stream ||
        message.streamId != m_state.channel->streamId)
        return false;
    return !m_state.topic || sameTopic(message.subject, m_state.topic->topicName);
}

// Works in two steps whose order matters: first the open conversation follows a moved topic, then
// listed messages are tested against the result. With the steps swapped, messages that moved along
// with the topic would be tested against its old name.
void ChannelChatCubit::onMessagesMoved(const UpdateMessageEventEntity& event) {
    if (!m_state.channel) return;
    // The open topic moved as a whole (or from a message on): the conversation follows it.
    const bool whole = event.propagateMode == QStringLiteral("change_all") ||
                       event.propagateMode == QStringLiteral("change_later");
    // The event's channel and original topic are compared with the state before either is changed
    // below. If only single messages moved, the mode is neither of the two and the open topic
    // stays as it is.
    if (m_state.topic && whole && event.streamId == m_state.channel->streamId &&
        event.origSubject && sameTopic(*event.origSubject, m_state.topic->topicName)) {
        if (event.subject) m_state.topic = TopicEntity::newTopic(*event.subject);
        // The new id is written at once, so narrow() and belongsHere() use it while getChannel()
        // fetches the rest of the record. Until that answer arrives the other fields are still
        // those of the old channel.
        if (event.newStreamId && *event.newStreamId != m_state.channel->streamId) {
            m_state.channel->streamId = *event.newStreamId;
            fireAndForget(getChannel(*event.newStreamId), "ChannelChatCubit::getChannel");
        }
        notifyChannel();
    }
    // Messages that left the conversation leave the list.
    for (qint64 id : event.messageIds) {
        // An id that the list does not hold gives null and is skipped.
        const MessageEntity* message = m_model->find(id);
        if (message && !belongsHere(*message)) m_model->remove(id);
    }
}

// The parameters are taken by value because the coroutine goes on using them after it suspends,
// when a caller's arguments may be gone.
QCoro::Task<> ChannelChatCubit::getInitialData(std::optional<qint64> firstMessageId,
                                               qint64 channelId, std::optional<QString> topicName,
                                               std::optional<qint64> myUserId) {
    const QPointer<ChannelChatCubit> self(this);
    beginOpening();
    // Read after beginOpening(), so that it stands for this opening; isCurrent() compares it after
    // the wait.
    const int opened = generation();
    m_state.channel.reset();
    m_state.topic.reset();
    m_state.channelMembers = OrderedIdSet();
    // openChannel() passes no user id, so the one from an earlier opening is kept instead of being
    // cleared.
    if (myUserId) m_state.myUserId = myUserId;
    notifyChannel();
    // Set before the first wait, so the title and the narrow's topic term are ready when the
    // channel arrives.
    getChannelTopics(channelId, topicName);
    try {
        QCoro::Task<> loading = getChannel(channelId);
        co_await loading;
        // getChannel() reports its own failures and returns normally, so reaching this line does
        // not prove that the channel loaded. The check stops an opening that was overtaken, or
        // whose cubit is gone, before it asks for messages.
        if (!self || !self->isCurrent(opened)) co_return;
        QCoro::Task<> page = self->getChannelMessages(firstMessageId, true);
        co_await page;
    } catch (...) {
        inspectError(std::current_exception(), "ChannelChatCubit::getInitialData");
    }
}

// Chooses the least work: another channel runs the whole opening, another topic keeps the channel
// and subscribers and loads only messages, and the same conversation returns early.
void ChannelChatCubit::openChannel(double channelId, const QString& topicName,
                                   double firstMessageId) {
    const std::optional<QString> topic =
        topicName.isEmpty() ? std::nullopt : std::optional<QString>(topicName);
    // 0 and above are taken as message ids; the default of -1 becomes no value, which leaves the
    // starting point to the first page's own rules.
    const std::optional<qint64> first =
        firstMessageId >= 0 ? std::optional<qint64>(qint64(firstMessageId)) : std::nullopt;
    const qint64 id = qint64(channelId);
    // The organization is compared too, because an equal channel id under another organization is
    // a different channel. While the channel is still loading, this is false and the opening
    // starts over.
    const bool sameChannel = m_state.channel && m_state.channel->streamId == id &&
                             openOrganizationId() == AppConstants::selectedOrganizationId;
    if (!sameChannel) {
        fireAndForget(getInitialData(first, id, topic), "ChannelChatCubit::getInitialData");
        return;
    }
    const std::optional<QString> open =
        m_state.topic ? std::optional<QString>(m_state.topic->topicName) : std::nullopt;
    // Two missing values are equal, so choosing the whole channel again while it is open also ends
    // here.
    if (open == topic) return;
    // The topic has to be set before the page is requested, since narrow() reads it from the
    // state.
    getChannelTopics(id, topic);
    fireAndForget(getChannelMessages(first, true), "ChannelChatCubit::getChannelMessages");
}

void ChannelChatCubit::open(double channelId, const QString& topicName, double firstMessageId,
                            double myUserId) {
    const std::optional<QString> topic =
        topicName.isEmpty() ? std::nullopt : std::optional<QString>(topicName);
    const std::optional<qint64> first =
        firstMessageId >= 0 ? std::optional<qint64>(qint64(firstMessageId)) : std::nullopt;
    const std::optional<qint64> me =
        myUserId >= 0 ? std::optional<qint64>(qint64(myUserId)) : std::nullopt;
    fireAndForget(getInitialData(first, qint64(channelId), topic, me),
                  "ChannelChatCubit::getInitialData");
}

// Fetches the channel and then its subscribers into locals, and writes both to the state together
// at the end. Views therefore do not see the new channel paired with the previous subscribers.
QCoro::Task<> ChannelChatCubit::getChannel(qint64 channelId) {
    const QPointer<ChannelChatCubit> self(this);
    const int opened = generation();
    // Remembered before the request, so that reload() can ask again for a channel whose fetch
    // failed.
    m_channelId = channelId;
    // Local copies of the shared pointers keep the use cases alive across the waits even if the
    // cubit is destroyed meanwhile.
    const auto getChannelById = m_dependencies.getChannelById;
    const auto getMembers = m_dependencies.getChannelMembers;
    StreamEntity channel;
    try {
        QCoro::Task<ChannelByIdResponseEntity> fetching =
            getChannelById->call(ChannelByIdRequestEntity{channelId});
        channel = (co_await fetching).stream;
    } catch (...) {
        inspectError(std::current_exception(), "ChannelChatCubit::getChannel");
        // The state is left untouched: after a fresh opening the channel stays unset, and after a
        // move the old record with its new id remains.
        co_return;
    }
    OrderedIdSet members;
    // A separate try, so that a failure here leaves the members empty but still lets the channel
    // be published below.
    try {
        QCoro::Task<ChannelMembersResponseEntity> fetching =
            getMembers->call(ChannelMembersRequestEntity{channel.streamId});
        const ChannelMembersResponseEntity answer = co_await fetching;
        members = OrderedIdSet::fromRange(answer.subscribers);
        // A server that does not count the subscribers: the list counts them.
        if (!channel.subscriberCount) channel.subscriberCount = qint64(answer.subscribers.size());
    } catch (...) {
        // The channel's messages still show; mentions go without priority.
        inspectError(std::current_exception(), "ChannelChatCubit::getChannelMembers");
    }
    // One check is enough for both waits, because nothing before it reads or writes the cubit
    // after suspending.
    if (!self || !self->isCurrent(opened)) co_return;
    self->m_state.channel = channel;
    self->m_state.channelMembers = std::move(members);
    self->notifyChannel();
}

// Makes no request and finishes synchronously: it turns the given name into the open topic, or
// clears it for the whole channel.
void ChannelChatCubit::getChannelTopics(qint64 channelId, std::optional<QString> topicName) {
    Q_UNUSED(channelId)
    if (topicName)
        m_state.topic = TopicEntity::newTopic(*topicName);
    else
        m_state.topic.reset();
    notifyChannel();
}

QCoro::Task<> ChannelChatCubit::getChannelMessages(std::optional<qint64> firstMessageId,
                                                   bool opening) {
    const QPointer<ChannelChatCubit> self(this);
    setMessagesPending(true);
    try {
        QCoro::Task<std::optional<QList<MessageEntity>>> loading =
            loadFirstPage(firstMessageId, opening);
        // Without a page the subscribers keep their present order.
        const std::optional<QList<MessageEntity>> page = co_await loading;
        if (self && page) {
            // Who wrote last comes first among the subscribers.
            OrderedIdSet ordered;
            // The page is walked from its end, so the latest sender is inserted first; senders who
            // are not subscribers are left out. With subscribers 1, 2, 3, 4 and senders 4, 2, 9
            // from oldest to newest, 9 is skipped and the order begins 2, 4.
            for (auto it = page->crbegin(); it != page->crend(); ++it)
                if (self->m_state.channelMembers.contains(it->senderId))
                    ordered.insert(it->senderId);
            // Adds the remaining subscribers in their previous order; ids already inserted keep
            // their place. The example ends as 2, 4, 1, 3.
            for (qint64 id : self->m_state.channelMembers) ordered.insert(id);
            self->m_state.channelMembers = std::move(ordered);
            self->notifyChannel();
        }
    } catch (...) {
        inspectError(std::current_exception(), "ChannelChatCubit::getChannelMessages");
    }
    // Reached after success and failure alike, because the catch does not return; otherwise a
    // failed load would stay pending.
    if (self) self->setMessagesPending(false);
}

// No message id and not an opening: the page is asked for without the anchor that an opening may
// use.
void ChannelChatCubit::showNewestMessages() {
    fireAndForget(getChannelMessages(), "ChannelChatCubit::getChannelMessages");
}

QCoro::Task<> ChannelChatCubit::sendMessage(QString text, qint64 channelId,
                                            std::optional<QString> topicName, bool withUploads) {
    SendMessageRequestEntity request;
    request.type = SendMessageType::stream;
    request.to.append(channelId);
    request.topicName = topicName.value_or(QString());
    request.channelId = channelId;
    // Not wrapped in a try, so a failure reaches whoever awaits this task.
    co_await sendNewMessage(m_dependencies.sendMessage, std::move(request), std::move(text),
                            "ChannelChatCubit::sendMessage", withUploads);
}

QCoro::Task<> ChannelChatCubit::reload() {
    const QPointer<ChannelChatCubit> self(this);
    const int opened = generation();
    // -1 means that no channel was ever asked for. Otherwise a missing record is fetched first,
    // since the page request needs its id.
    if (!m_state.channel && m_channelId >= 0) {
        QCoro::Task<> loading = getChannel(m_channelId);
        co_await loading;
        if (!self || !self->isCurrent(opened)) co_return;
    }
    // The anchor and opening flag are read after the wait, so they are the values current when the
    // page is requested.
    QCoro::Task<> page =
        self->getChannelMessages(self->firstPageAnchor(), self->firstPageOpening());
    co_await page;
}

QCoro::Task<> ChannelChatCubit::sendToConversation(QString text, bool withUploads) {
    // Thrown inside a coroutine, so the caller meets the exception when it awaits the task, not at
    // the call itself.
    if (!m_state.channel) throw MessageNotSent(MessageNotSent::Reason::notLoaded);
    const std::optional<QString> topic =
        m_state.topic ? std::optional<QString>(m_state.topic->topicName) : std::nullopt;
    // Channel and topic are passed by value, so opening another conversation during the send does
    // not redirect the message.
    co_await sendMessage(std::move(text), m_state.channel->streamId, topic, withUploads);
}

void ChannelChatCubit::send(const QString& text) {
    fireAndForget(sendToConversation(text), "ChannelChatCubit::sendMessage");
}
