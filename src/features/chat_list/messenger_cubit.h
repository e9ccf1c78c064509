#pragma once

#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QSet>
#include <QTimer>

#include <QtQml/qqmlregistration.h>
#include <memory>

#include "core/utils/joined_run.h"
#include "domain/all_chats/entities/folder_request_entities.h"
#include "domain/all_chats/use_cases/all_chats_use_cases.h"
#include "domain/messages/use_cases/messages_use_cases.h"
#include "domain/messenger/entities/pinned_chat_order_update.h"
#include "domain/real_time_events/entities/connection_entity.h"
#include "domain/real_time_events/entities/event_entity.h"
#include "domain/users/use_cases/users_use_cases.h"
#include "features/chat_list/chat_sorting.h"
#include "features/chat_list/messenger_state.h"
#include "services/notifications/chat_list_access.h"

class MultiPollingService;
class ProfileCubit;
struct ProfileState;

// The chat list of the selected organization: built from its messages (a first page, up to five
// older pages, the unread page, the catch-up after a lost connection), kept live by the events
// of its queue, with folders, pins, search, sorting preferences and what the right-hand pane
// shows. Answers and events of any other organization are dropped.
//
// The state is changed in place and published whole; chats are found by id through an index,
// each page is applied once, and a live event moves the one chat it changed to its place and
// publishes once, so it costs about the same with 26,000 held messages as with none.
class MessengerCubit : public ChatListAccess {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("provided by the root view")
    Q_PROPERTY(MessengerState state READ state NOTIFY stateChanged)

public:
    struct Dependencies {
        std::shared_ptr<AddFolderUseCase> addFolder;
        std::shared_ptr<GetFoldersUseCase> getFolders;
        std::shared_ptr<UpdateFolderUseCase> updateFolder;
        std::shared_ptr<DeleteFolderUseCase> deleteFolder;
        std::shared_ptr<GetMessagesUseCase> getMessages;
        std::shared_ptr<GetTopicsUseCase> getTopics;
        std::shared_ptr<MultiPollingService> multiPollingService;
        std::shared_ptr<PinChatUseCase> pinChat;
        std::shared_ptr<UnpinChatUseCase> unpinChat;
        std::shared_ptr<GetPinnedChatsUseCase> getPinnedChats;
        std::shared_ptr<SetFoldersForChatUseCase> setFoldersForChat;
        std::shared_ptr<GetFolderIdsForChatUseCase> getFolderIdsForChat;
        std::shared_ptr<UpdatePinnedChatOrderUseCase> updatePinnedChatOrder;
        std::shared_ptr<ProfileCubit> profileCubit;
        std::shared_ptr<GetSubscribedChannelsUseCase> getSubscribedChannels;
        std::shared_ptr<GetAllFoldersItemsUseCase> getAllFoldersItems;
        std::shared_ptr<UpdateMessagesFlagsNarrowUseCase> updateMessagesFlagsNarrow;
    };

    static constexpr int firstPageSize = 1000;
    static constexpr int olderPageSize = 5000;
    static constexpr int maxOlderPages = 5;
    static constexpr int folderReloadMs = 60'000;
    // Pages of olderPageSize a catch-up fetches at most; one that stops there says so in the log.
    static constexpr int maxCatchUpPages = 10;

    explicit MessengerCubit(Dependencies dependencies, QObject* parent = nullptr);
    ~MessengerCubit() override;

    const MessengerState& state() const { return m_state; }
    // The organization whose data the state holds; -1 for none.
    qint64 selectedOrganizationId() const { return m_selectedOrganizationId; }

    // Loading and sorting. A call of the first page, the older pages, the unread page or the
    // folders while the same load of the same organization runs joins that run.
    QCoro::Task<> getInitialMessages();
    QCoro::Task<> lazyLoadAllMessages();
    QCoro::Task<> getUnreadMessages();
    // After the window resumed: what was missed while the selected organization's connection
    // was not running (nothing while it runs). See catchUpMissedMessages.
    QCoro::Task<> getMessagesAfterLoseConnection();
    // The messages newer than `after` (-1: from the oldest), page after page up to the newest,
    // merged by id: a message held already keeps its copy, which the events keep current; the
    // others join the chats (and their unread counts) in order. Nothing is marked read. A call
    // while one runs makes it run once more from where it ends. It runs by itself when a new
    // queue of the selected organization becomes active after the first page was asked for.
    QCoro::Task<> catchUpMissedMessages(qint64 after);
    Q_INVOKABLE void searchChats(const QString& text);
    Q_INVOKABLE void applyChatSortingPreferences(bool prioritizePersonalUnread,
                                                 bool prioritizeUnmutedUnreadChannels);
    Q_INVOKABLE void resetState(qint64 organizationId);
    Q_INVOKABLE void syncSelectedOrganization(qint64 organizationId);

    // Folders and pins.
    QCoro::Task<> loadFolders();
    QCoro::Task<> selectFolder(int index);
    QCoro::Task<> addFolder(CreateFolderEntity folder);
    QCoro::Task<> updateFolder(UpdateFolderEntity folder);
    QCoro::Task<> deleteFolder(FolderEntity folder);
    QCoro::Task<> setFoldersForChat(QList<QString> folderUuids, qint64 chatId);
    // Failures reach the caller.
    QCoro::Task<QList<QString>> getFolderIdsForChat(qint64 chatId);
    QCoro::Task<> getPinnedChats();
    QCoro::Task<> pinChat(qint64 chatId);
    QCoro::Task<> unpinChat(qint64 chatId);
    QCoro::Task<> reorderPinnedChats(QString folderUuid, QList<PinnedChatOrderUpdate> updates);

    // Selection and sections.
    void selectChat(const ChatEntity& chat, std::optional<QString> selectedTopic = std::nullopt,
                    std::optional<qint64> focusedMessageId = std::nullopt) override;
    void openChatFromMessage(const MessageEntity& message) override;
    // The channel's chat with that topic selected, as a tap on a topic's name between the
    // messages of a channel opens it; nothing when the chat list holds no chat of the channel.
    Q_INVOKABLE void openChannelTopic(double channelId, const QString& topic);
    QCoro::Task<> addChannelById(qint64 channelId) override;
    QCoro::Task<> createEmptyChat(QSet<qint64> usersIds, std::optional<qint64> focusedMessageId);
    Q_INVOKABLE void unselectChat();
    Q_INVOKABLE void openSection(OpenedSections::OpenedSection section);
    QCoro::Task<> loadTopics(qint64 channelId);
    QCoro::Task<> getChannelTopics(qint64 channelId);
    QCoro::Task<> readAllMessages(qint64 chatId, std::optional<QString> topicName = std::nullopt);
    Q_INVOKABLE void getUser();

    // Stops the folder reload and the subscriptions; nothing is published afterwards.
    void close();

    // ChatListAccess
    std::optional<qint64> chatsOrganizationId() const override;
    QList<ChatEntity> chats() const override { return m_state.chats; }

    // While a state is being published: the ids of the only chats that may differ from the
    // previous publish (changed, added, removed or moved; every other chat is the same and in
    // the same order). None when the publish does not say.
    const std::optional<QList<qint64>>& changedChatIds() const { return m_changedChatIds; }

Q_SIGNALS:
    void stateChanged(const MessengerState& state);
    // The selected organization's first page failed (the server was down at start, say) and
    // its connection is active again with a new queue: the first loads are to run again.
    void firstLoadsWanted();

private:
    // The benchmark applies decoded pages without a server.
    friend class MessengerCubitBenchAccess;

    // Live events.
    void onMessageEvents(const MessageEventEntity& event);
    void onMessageFlagsEvents(const UpdateMessageFlagsEventEntity& event);
    void onProfileStateChanged(const ProfileState& profile);
    void onSubscriptionEvents(const SubscriptionEventEntity& event);
    void onDeleteEvents(const DeleteMessageEventEntity& event);
    void onUpdateMessageEvents(const UpdateMessageEventEntity& event);
    void onUserTopicEvents(const UserTopicEventEntity& event);
    bool isSelectedOrganizationEvent(const EventEntity& event) const;
    void onConnectionStatus(const ConnectionEntity& status);
    // Asks for the own user if it is missing, and for the first loads (firstLoadsWanted).
    void wantFirstLoads();
    // The queue of the held organization's connection while it is active.
    std::optional<QString> activeQueueId() const;
    // A page of a catch-up, applied; false when it held nothing new.
    bool applyCaughtUp(const QList<MessageEntity>& messages);

    // The loads that the public calls above run once at a time.
    QCoro::Task<> loadFirstPage();
    QCoro::Task<> loadOlderPages();
    QCoro::Task<> loadUnreadPage();
    QCoro::Task<> loadFolderList();

    // The parts of the page loads that run without waiting; neither sorts.
    void applyFirstPage(const MessagesResponseEntity& page,
                        QList<SubscriptionEntity> subscriptions);
    void applyOlderPage(const MessagesResponseEntity& page);

    // Building, sorting, filtering.
    void createChatsFromMessages(const QList<MessageEntity>& messages);
    void applyMessageToChats(const MessageEntity& message);
    void sortChats();
    // The full sort without publishing.
    void orderChats();
    // Puts the chat at that row where the full sort would, moving only it when the rest of the
    // list is in order; then brings the search along and publishes once, naming that chat.
    void placeAndPublish(qsizetype row);
    // Whether a with no preference set goes before b.
    bool comesBefore(const ChatEntity& a, const ChatEntity& b) const;
    bool inOrderAt(qsizetype row) const;
    const PinnedChatEntity* pinOf(qint64 chatId) const;
    // False when the search result stayed none.
    bool refreshSearch();
    void applySearchFilter();
    void filterChatsByFolder();
    bool isMyMessage(const MessageEntity& message) const;
    // The message's time as a chat's lastMessageDate: the instant, in UTC (see MessengerState).
    static QDateTime instantOf(const MessageEntity& message);
    // lastMessageDate in ms since the epoch.
    qint64 lastMessageTime(const ChatEntity& chat) const;
    bool isCurrent(const std::optional<qint64>& answerOrganizationId) const;
    MessagesRequestEntity pageRequest() const;

    // Folder unread ids for one chat's change, without walking every chat.
    void addUnreadToFolders(qint64 chatId, qint64 messageId);
    void removeUnreadFromFolders(qint64 chatId, const QList<qint64>& messageIds);

    // Folders.
    void recalculateUnreadMessagesForFolders();
    void loadUnreadMessagesForFolders();
    void startLoadFoldersShortPolling();
    QCoro::Task<> fetchPinnedChats();
    // The same for the loads that sort once the pins are read: one read of a folder's pins
    // serves those that overlap. A change of the pins reads them afresh.
    QCoro::Task<> loadPinnedChats();
    QCoro::Task<> changePin(qint64 chatId, bool pinned);

    // The held subscriptions, found by channel id through m_subscriptionRows.
    void setSubscriptions(QList<SubscriptionEntity> subscriptions);
    const SubscriptionEntity* subscriptionOf(qint64 channelId) const;

    // The row of the chat with that id in m_state.chats; -1 when none.
    qsizetype chatRow(qint64 chatId) const;
    qsizetype channelChatRow(qint64 channelId) const;
    void chatsReordered() { m_chatRowsValid = false; }

    // Publishes the state; focusedMessageId lives only for the publish that sets it.
    // `changedChatIds`: the only chats that changed since the previous publish, when known.
    void publish(bool keepFocus = false,
                 std::optional<QList<qint64>> changedChatIds = std::nullopt);

    Dependencies m_dependencies;
    MessengerState m_state;
    QList<QMetaObject::Connection> m_subscriptions;
    bool m_closed = false;

    QString m_searchQuery;
    qint64 m_oldestMessageId = 0;
    qint64 m_newestMessageId = -1;
    int m_lazyLoadPage = 0;
    ChatSortingPreferences m_preferences;
    QTimer* m_foldersPollingTimer = nullptr;
    JoinedRun<qint64> m_firstPageRun;
    JoinedRun<qint64> m_olderPagesRun;
    JoinedRun<qint64> m_unreadPageRun;
    JoinedRun<qint64> m_foldersRun;
    JoinedRun<std::pair<qint64, QString>> m_pinsRun;
    QSet<qint64> m_topicsLoadingChannelIds;
    // The unread page may have put messages into unreadMessages that messages lacks; the next
    // read mark drops them.
    bool m_unreadMayHoldUnloaded = false;
    qint64 m_selectedOrganizationId = -1;
    // The first page of the held organization: asked for and not answered yet; answered (and
    // applied when it held messages). A new queue that becomes active while it is on its way
    // sets m_catchUpAfterFirstPage: what came between that page and the queue is fetched after it.
    bool m_firstPageInFlight = false;
    bool m_firstPageAnswered = false;
    // The last first page of the held organization failed, and none has been answered since.
    bool m_firstPageFailed = false;
    // The queue that was active when the first page was asked for: its report asks for nothing.
    std::optional<QString> m_firstPageQueue;
    bool m_catchUpAfterFirstPage = false;
    bool m_catchingUp = false;
    bool m_catchUpAgain = false;
    // Counts resetState calls: a catch-up begun before the last one lets go of the state.
    int m_resets = 0;

    // Each channel's first subscription in m_state.subscribedChannels, whose order and ids
    // change only through setSubscriptions and resetState.
    QHash<qint64, qsizetype> m_subscriptionRows;
    mutable QHash<qint64, qsizetype> m_chatRows;
    mutable bool m_chatRowsValid = false;
    // The chats stand as the full sort without preferences would put them, so one changed chat
    // can be moved alone.
    bool m_chatsInOrder = true;
    std::optional<QList<qint64>> m_changedChatIds;
    // What notifications read last: they are told only when it changes.
    std::optional<qint64> m_toldOrganization;
    size_t m_toldMuted = 0;  // a sum over the muted chats' ids
    qsizetype m_toldCount = -1;
};
