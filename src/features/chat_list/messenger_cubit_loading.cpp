#include <QLoggingCategory>
#include <QPointer>

#include "core/config/app_constants.h"
#include "core/utils/async_guard.h"
#include "features/chat_list/messenger_cubit.h"
#include "features/profile/profile_cubit.h"
#include "services/real_time/multi_polling_service.h"

Q_LOGGING_CATEGORY(lcChatList, "corvalund.messenger.chats")

namespace {
bool isOneToOne(const MessageEntity& message) {
    return message.type == MessageType::private_ &&
           message.displayRecipient.recipients().size() < 3;
}
}  // namespace

MessagesRequestEntity MessengerCubit::pageRequest() const {
    MessagesRequestEntity request;
    request.renderHtml = true;
    request.gravatarOnClient = false;
    return request;
}

QCoro::Task<> MessengerCubit::getInitialMessages() {
    return m_firstPageRun.run(m_selectedOrganizationId, [this] { return loadFirstPage(); });
}

QCoro::Task<> MessengerCubit::lazyLoadAllMessages() {
    return m_olderPagesRun.run(m_selectedOrganizationId, [this] { return loadOlderPages(); });
}

QCoro::Task<> MessengerCubit::getUnreadMessages() {
    return m_unreadPageRun.run(m_selectedOrganizationId, [this] { return loadUnreadPage(); });
}

QCoro::Task<> MessengerCubit::loadFirstPage() {
    QPointer<MessengerCubit> self(this);
    const auto getMessages = m_dependencies.getMessages;
    const auto getSubscriptions = m_dependencies.getSubscribedChannels;
    m_lazyLoadPage = 0;
    MessagesRequestEntity request = pageRequest();
    request.anchor = MessageAnchor::newest();
    request.numBefore = firstPageSize;
    request.numAfter = 0;
    request.includeAnchor = true;
    // This page holds what came before the queue active now, if any; a queue that becomes
    // active later may begin after the page was taken.
    m_firstPageInFlight = true;
    m_catchUpAfterFirstPage = false;
    m_firstPageQueue = activeQueueId();
    const qint64 organization = m_selectedOrganizationId;
    const auto settled = [self, organization] {
        if (self && self->m_selectedOrganizationId == organization)
            self->m_firstPageInFlight = false;
    };
    try {
        QCoro::Task<MessagesResponseEntity> fetching = getMessages->call(std::move(request));
        MessagesResponseEntity page = co_await fetching;
        if (!self || !self->isCurrent(page.organizationId)) co_return;
        QCoro::Task<QList<SubscriptionEntity>> subscribing = getSubscriptions->call();
        QList<SubscriptionEntity> subscriptions = co_await subscribing;
        if (!self || !self->isCurrent(page.organizationId)) co_return;
        settled();
        self->m_firstPageAnswered = true;
        self->m_firstPageFailed = false;
        if (!page.messages.isEmpty()) {
            self->applyFirstPage(page, std::move(subscriptions));
            co_await self->loadPinnedChats();
            if (!self || !self->isCurrent(page.organizationId)) co_return;
            self->sortChats();
        }
        if (std::exchange(self->m_catchUpAfterFirstPage, false)) {
            const qint64 after = page.messages.isEmpty() ? -1 : page.messages.last().id;
            fireAndForget(self->catchUpMissedMessages(after),
                          "MessengerCubit::catchUpMissedMessages");
        }
    } catch (...) {
        settled();
        inspectError(std::current_exception(), "MessengerCubit::getInitialMessages");
        if (self && self->m_selectedOrganizationId == organization) {
            self->m_firstPageFailed = true;
            // A new queue became active while the page was on its way: it will not report
            // again.
            if (std::exchange(self->m_catchUpAfterFirstPage, false)) self->wantFirstLoads();
        }
    }
}

QCoro::Task<> MessengerCubit::loadOlderPages() {
    QPointer<MessengerCubit> self(this);
    const auto getMessages = m_dependencies.getMessages;
    while (self) {
        if (self->m_state.foundOldestMessage || self->m_lazyLoadPage >= maxOlderPages) {
            self->m_state.foundOldestMessage = true;
            self->publish();
            co_return;
        }
        MessagesRequestEntity request = self->pageRequest();
        request.anchor = MessageAnchor::customId(self->m_oldestMessageId);
        request.numBefore = olderPageSize;
        request.numAfter = 0;
        request.includeAnchor = false;
        try {
            QCoro::Task<MessagesResponseEntity> fetching = getMessages->call(std::move(request));
            MessagesResponseEntity page = co_await fetching;
            // A foreign answer ends the chain quietly: the reset that made it foreign starts
            // the loading of the new organization.
            if (!self || !self->isCurrent(page.organizationId)) co_return;
            if (page.messages.isEmpty()) throw std::runtime_error("empty older page");
            self->applyOlderPage(page);
            co_await self->loadPinnedChats();
            if (!self || !self->isCurrent(page.organizationId)) co_return;
            self->sortChats();
            ++self->m_lazyLoadPage;
            self->loadUnreadMessagesForFolders();
        } catch (...) {
            inspectError(std::current_exception(), "MessengerCubit::lazyLoadAllMessages");
            if (!self) co_return;
            self->m_state.foundOldestMessage = true;
            self->publish();
            co_return;
        }
    }
}

QCoro::Task<> MessengerCubit::loadUnreadPage() {
    QPointer<MessengerCubit> self(this);
    const auto getMessages = m_dependencies.getMessages;
    MessagesRequestEntity request = pageRequest();
    request.anchor = MessageAnchor::newest();
    request.numBefore = olderPageSize;
    request.numAfter = 0;
    request.includeAnchor = true;
    MessageNarrowEntity unread;
    unread.operator_ = NarrowOperator::isFilter;
    unread.operand = QStringLiteral("unread");
    QList<MessageNarrowEntity> narrow;
    narrow.append(unread);
    request.narrow = narrow;
    try {
        QCoro::Task<MessagesResponseEntity> fetching = getMessages->call(std::move(request));
        MessagesResponseEntity page = co_await fetching;
        if (!self || !self->isCurrent(page.organizationId)) co_return;
        if (page.messages.isEmpty()) {
            for (ChatEntity& chat : self->m_state.chats) chat.unreadMessages = OrderedIdSet();
            self->recalculateUnreadMessagesForFolders();
            self->publish();
            co_return;
        }
        self->createChatsFromMessages(page.messages);
        self->sortChats();
    } catch (...) {
        inspectError(std::current_exception(), "MessengerCubit::getUnreadMessages");
    }
}

QCoro::Task<> MessengerCubit::getMessagesAfterLoseConnection() {
    if (m_dependencies.multiPollingService && AppConstants::selectedOrganizationId) {
        const auto connection =
            m_dependencies.multiPollingService->connection(*AppConstants::selectedOrganizationId);
        if (connection && connection->isActive()) co_return;
    }
    if (m_firstPageInFlight) {
        m_catchUpAfterFirstPage = true;
        co_return;
    }
    if (!m_firstPageAnswered) co_return;
    co_await catchUpMissedMessages(m_newestMessageId);
}

std::optional<QString> MessengerCubit::activeQueueId() const {
    if (!m_dependencies.multiPollingService) return std::nullopt;
    const auto connection =
        m_dependencies.multiPollingService->connection(m_selectedOrganizationId);
    if (!connection || !connection->isActive()) return std::nullopt;
    return connection->queueId();
}

void MessengerCubit::onConnectionStatus(const ConnectionEntity& status) {
    if (status.status != ConnectionStatus::active || !status.newQueue ||
        status.organizationId != m_selectedOrganizationId || status.queueId == m_firstPageQueue)
        return;
    // The queue's events begin now: messages sent since the first page was taken, and before
    // this, reach the list only by asking. A first page asked for later holds them itself.
    if (m_firstPageInFlight) {
        m_catchUpAfterFirstPage = true;
        return;
    }
    if (!m_firstPageAnswered) {
        if (m_firstPageFailed) wantFirstLoads();
        return;
    }
    // No event of the new queue has arrived yet (its report comes first): the newest held
    // message is where the gap begins.
    fireAndForget(catchUpMissedMessages(m_newestMessageId),
                  "MessengerCubit::catchUpMissedMessages");
}

void MessengerCubit::wantFirstLoads() {
    // The own user failed with the first page, most likely; nothing else asks for it again.
    ProfileCubit* profile = m_dependencies.profileCubit.get();
    if (profile && !profile->state().user)
        fireAndForget(profile->getOwnUser(), "ProfileCubit.getOwnUser");
    Q_EMIT firstLoadsWanted();
}

QCoro::Task<> MessengerCubit::catchUpMissedMessages(qint64 after) {
    if (m_catchingUp) {
        m_catchUpAgain = true;
        co_return;
    }
    QPointer<MessengerCubit> self(this);
    const auto getMessages = m_dependencies.getMessages;
    const int resets = m_resets;
    m_catchingUp = true;
    qint64 anchor = after;
    try {
        for (int pages = 0;; ++pages) {
            if (pages == maxCatchUpPages) {
                qCWarning(lcChatList)
                    << "the catch-up stopped after" << pages * olderPageSize
                    << "messages; newer ones than" << anchor << "show as they come";
                break;
            }
            MessagesRequestEntity request = pageRequest();
            request.anchor = anchor < 0 ? MessageAnchor::oldest() : MessageAnchor::customId(anchor);
            request.numBefore = 0;
            request.numAfter = olderPageSize;
            request.includeAnchor = anchor < 0;
            QCoro::Task<MessagesResponseEntity> fetching = getMessages->call(std::move(request));
            MessagesResponseEntity page = co_await fetching;
            // A reset meanwhile: the state this ran for is gone, and so is its claim.
            if (!self || self->m_resets != resets) co_return;
            if (!self->isCurrent(page.organizationId) || page.messages.isEmpty()) break;
            self->applyCaughtUp(page.messages);
            anchor = page.messages.last().id;
            if (page.reachedNewest) break;
        }
    } catch (...) {
        inspectError(std::current_exception(), "MessengerCubit::catchUpMissedMessages");
    }
    if (!self || self->m_resets != resets) co_return;
    self->m_catchingUp = false;
    // Asked again while this ran: everything up to where this one ended was there when it was
    // fetched, so the next run starts there.
    if (std::exchange(self->m_catchUpAgain, false)) co_await self->catchUpMissedMessages(anchor);
}

bool MessengerCubit::applyCaughtUp(const QList<MessageEntity>& messages) {
    QList<MessageEntity> fresh;
    for (const MessageEntity& message : messages) {
        // A message held already came with an event of the new queue, or before the queue was
        // lost; the events keep that copy current, so it stays.
        if (m_state.messages.contains(message.id)) continue;
        m_state.messages.append(message);
        fresh.append(message);
    }
    if (messages.last().id > m_newestMessageId) m_newestMessageId = messages.last().id;
    if (fresh.isEmpty()) return false;
    publish();
    createChatsFromMessages(fresh);
    sortChats();
    return true;
}

void MessengerCubit::applyFirstPage(const MessagesResponseEntity& page,
                                    QList<SubscriptionEntity> subscriptions) {
    m_oldestMessageId = page.messages.first().id;
    m_newestMessageId = page.messages.last().id;
    m_state.messages = MessageList(page.messages);
    m_state.foundOldestMessage = page.reachedOldest;
    setSubscriptions(std::move(subscriptions));
    publish();
    createChatsFromMessages(page.messages);
}

void MessengerCubit::applyOlderPage(const MessagesResponseEntity& page) {
    m_oldestMessageId = page.messages.first().id;
    for (const MessageEntity& message : page.messages) m_state.messages.append(message);
    m_state.foundOldestMessage = page.reachedOldest;
    publish();
    // Only the new page: the chats already hold everything the newer pages gave them.
    createChatsFromMessages(page.messages);
}

// ---- building -----------------------------------------------------------------------------

void MessengerCubit::createChatsFromMessages(const QList<MessageEntity>& messages) {
    m_chatsInOrder = false;
    for (qsizetype i = messages.size() - 1; i >= 0; --i) applyMessageToChats(messages.at(i));
    // The folders count what their chats hold now: when every message fits the first page,
    // no older page comes to count them later.
    recalculateUnreadMessagesForFolders();
    publish();
}

void MessengerCubit::applyMessageToChats(const MessageEntity& message) {
    const bool mine = isMyMessage(message);
    const bool unread = message.isUnread();
    if (unread) {
        m_state.unreadMessages.append(message);
        if (!m_state.messages.contains(message.id)) m_unreadMayHoldUnloaded = true;
    }
    const auto takeSubscription = [this](ChatEntity& chat) {
        static const SubscriptionEntity missing = SubscriptionEntity::fake();
        const SubscriptionEntity* found =
            chat.channelId ? subscriptionOf(*chat.channelId) : nullptr;
        if (!found) found = &missing;
        chat.isMuted = found->isMuted;
        chat.colorString = found->color;
    };
    const qsizetype row = chatRow(message.recipientKey);
    if (row >= 0) {
        ChatEntity& chat = m_state.chats[row];
        if (chat.type == ChatType::channel) takeSubscription(chat);
        // ChatEntity::updateLastMessage, in place: a page applies thousands of messages.
        if (!mine) {
            chat.displayTitle = message.displayTitle();
            if (isOneToOne(message) && message.avatarUrl) chat.avatarUrl = message.avatarUrl;
            if (unread) chat.unreadMessages.insert(message.id);
        }
        if (message.timestamp * 1000 > lastMessageTime(chat)) {
            chat.lastMessageId = message.id;
            chat.lastMessageDate = instantOf(message);
            chat.lastMessagePreview = message.content.toString();
            chat.lastMessageSenderName = message.senderFullName;
        }
        return;
    }
    ChatEntity chat = ChatEntity::createChatFromMessage(message, mine);
    chat.lastMessageDate = instantOf(message);
    if (mine) chat.avatarUrl.reset();
    if (chat.type == ChatType::channel) takeSubscription(chat);
    m_chatRows.insert(chat.chatId, m_state.chats.size());
    m_state.chats.append(std::move(chat));
}

void MessengerCubit::setSubscriptions(QList<SubscriptionEntity> subscriptions) {
    m_state.subscribedChannels = std::move(subscriptions);
    m_subscriptionRows.clear();
    m_subscriptionRows.reserve(m_state.subscribedChannels.size());
    for (qsizetype i = 0; i < m_state.subscribedChannels.size(); ++i) {
        const qint64 channelId = m_state.subscribedChannels.at(i).streamId;
        if (!m_subscriptionRows.contains(channelId)) m_subscriptionRows.insert(channelId, i);
    }
}

const SubscriptionEntity* MessengerCubit::subscriptionOf(qint64 channelId) const {
    const auto it = m_subscriptionRows.constFind(channelId);
    return it == m_subscriptionRows.cend() ? nullptr : &m_state.subscribedChannels.at(*it);
}

qint64 MessengerCubit::lastMessageTime(const ChatEntity& chat) const {
    // A date from elsewhere may be in local time, whose conversion costs microseconds; the held
    // last message knows its time.
    if (const MessageEntity* last = m_state.messages.find(chat.lastMessageId))
        return last->timestamp * 1000;
    return chat.lastMessageDate.toMSecsSinceEpoch();
}

// ---- sorting and filtering ----------------------------------------------------------------

void MessengerCubit::sortChats() {
    orderChats();
    publish();
    applySearchFilter();
}

void MessengerCubit::orderChats() {
    m_state.chats = ::sortChats(std::move(m_state.chats), m_state.pinnedChats, m_preferences,
                                [this](const ChatEntity& chat) { return lastMessageTime(chat); });
    chatsReordered();
    // The preferences regroup unread chats over the whole list: no single chat can be placed.
    m_chatsInOrder = m_preferences == ChatSortingPreferences();
}

const PinnedChatEntity* MessengerCubit::pinOf(qint64 chatId) const {
    // The last record of a chat, as the full sort's index keeps it.
    const QList<PinnedChatEntity>& pins = m_state.pinnedChats;
    for (qsizetype i = pins.size() - 1; i >= 0; --i)
        if (pins.at(i).chatId == chatId) return &pins.at(i);
    return nullptr;
}

namespace {
// The full sort's order without preferences: negative when a goes first, 0 for a tie.
int compareOrder(const PinnedChatEntity* aPin, qint64 aTime, const PinnedChatEntity* bPin,
                 qint64 bTime) {
    if (bool(aPin) != bool(bPin)) return aPin ? -1 : 1;
    if (aPin) {
        const int byPin = comparePinnedMeta(*aPin, *bPin);
        if (byPin != 0) return byPin;
    }
    return aTime == bTime ? 0 : (aTime > bTime ? -1 : 1);
}
}  // namespace

bool MessengerCubit::comesBefore(const ChatEntity& a, const ChatEntity& b) const {
    return compareOrder(pinOf(a.chatId), lastMessageTime(a), pinOf(b.chatId), lastMessageTime(b)) <
           0;
}

bool MessengerCubit::inOrderAt(qsizetype row) const {
    const QList<ChatEntity>& chats = m_state.chats;
    if (row > 0 && comesBefore(chats.at(row), chats.at(row - 1))) return false;
    return row + 1 >= chats.size() || !comesBefore(chats.at(row + 1), chats.at(row));
}

void MessengerCubit::placeAndPublish(qsizetype row) {
    const qint64 chatId = m_state.chats.at(row).chatId;
    if (!m_chatsInOrder) {
        orderChats();
        refreshSearch();
        publish();
        return;
    }
    // The full sort is stable, so on a list in order but for this chat it moves this chat
    // alone: behind the chats that sort before it and those of its equals that stood before it.
    const ChatEntity& chat = m_state.chats.at(row);
    const PinnedChatEntity* pin = pinOf(chatId);
    const qint64 time = lastMessageTime(chat);
    const auto goesFirst = [&](qsizetype place) {  // a place in the list without the chat
        const ChatEntity& other = m_state.chats.at(place < row ? place : place + 1);
        const int order = compareOrder(pinOf(other.chatId), lastMessageTime(other), pin, time);
        return order < 0 || (order == 0 && place < row);
    };
    qsizetype low = 0;
    qsizetype high = m_state.chats.size() - 1;
    while (low < high) {
        const qsizetype middle = low + (high - low) / 2;
        if (goesFirst(middle)) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    m_state.chats[row].isPinned = pin != nullptr;
    if (low != row) {
        moveChat(m_state.chats, row, low);
        if (m_chatRowsValid) m_chatRows.insert(chatId, low);
    }
    // A search result taken again holds the chats as they are now, which other events may
    // have changed since the last one: the view compares them all.
    if (refreshSearch()) {
        publish();
    } else {
        publish(false, QList<qint64>{chatId});
    }
}

bool MessengerCubit::refreshSearch() {
    if (m_searchQuery.isEmpty()) {
        if (!m_state.filteredChats) return false;
        m_state.filteredChats.reset();
        return true;
    }
    const QString query = m_searchQuery.toLower();
    QList<ChatEntity> found;
    for (const ChatEntity& chat : std::as_const(m_state.chats)) {
        if (m_state.filteredChatIds && !m_state.filteredChatIds->contains(chat.chatId)) continue;
        if (chat.displayTitle.toLower().contains(query)) found.append(chat);
    }
    m_state.filteredChats = std::move(found);
    return true;
}

void MessengerCubit::applySearchFilter() {
    if (refreshSearch()) publish();
}

void MessengerCubit::filterChatsByFolder() {
    const int index = m_state.selectedFolderIndex;
    if (!m_state.folders.isEmpty() && index > 0 && index < m_state.folders.size()) {
        m_state.filteredChatIds = m_state.folders.at(index).folderItems;
    } else {
        m_state.filteredChatIds.reset();
    }
    publish();
    applySearchFilter();
}

void MessengerCubit::searchChats(const QString& text) {
    m_searchQuery = text.trimmed();
    applySearchFilter();
}

void MessengerCubit::applyChatSortingPreferences(bool prioritizePersonalUnread,
                                                 bool prioritizeUnmutedUnreadChannels) {
    const ChatSortingPreferences next{prioritizePersonalUnread, prioritizeUnmutedUnreadChannels};
    if (next == m_preferences) return;
    m_preferences = next;
    sortChats();
}

void MessengerCubit::resetState(qint64 organizationId) {
    m_searchQuery.clear();
    m_selectedOrganizationId = organizationId;
    m_state = MessengerState::initial();
    m_subscriptionRows.clear();
    m_unreadMayHoldUnloaded = false;
    m_newestMessageId = -1;
    m_firstPageInFlight = false;
    m_firstPageAnswered = false;
    m_firstPageFailed = false;
    m_catchUpAfterFirstPage = false;
    m_firstPageQueue.reset();
    ++m_resets;
    m_catchingUp = false;
    m_catchUpAgain = false;
    chatsReordered();
    m_chatsInOrder = m_preferences == ChatSortingPreferences();
    publish();
    if (m_dependencies.profileCubit) onProfileStateChanged(m_dependencies.profileCubit->state());
}

void MessengerCubit::syncSelectedOrganization(qint64 organizationId) {
    if (organizationId != m_selectedOrganizationId) resetState(organizationId);
}
