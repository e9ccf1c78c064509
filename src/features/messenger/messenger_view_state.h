#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <QtQml/qqmlregistration.h>
#include <optional>

#include "domain/messenger/entities/pinned_chat_order_update.h"
#include "features/call/call_cubit.h"
#include "features/chat_list/chat_list_model.h"
#include "features/chat_list/messenger_cubit.h"
#include "features/chat_list/messenger_state.h"
#include "features/chat_list/mute_cubit.h"
#include "features/chat_list/open_chat_mixin.h"
#include "features/drafts/drafts_cubit.h"
#include "features/info_panel/info_panel_cubit.h"
#include "features/messenger/messenger_pane.h"
#include "features/organizations/organizations_cubit.h"
#include "features/organizations/organizations_state.h"
#include "features/real_time/real_time_cubit.h"
#include "features/settings/settings_cubit.h"
#include "features/settings/settings_state.h"
#include "navigation/router.h"

// The messenger page's own presentation state and the operations its views hand back: the
// search text and the collapsing search row, the topic panel of narrow windows, the pin-order
// editing, what the right-hand pane shows, the app bar's title and the call window's dock
// rectangle. Chat-list data stays in MessengerCubit; this keeps only what the page shows.
class MessengerViewState : public QObject, public OpenChatMixin {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("provided by the root view")
    Q_PROPERTY(ChatListModel* chats READ chats CONSTANT)
    Q_PROPERTY(qreal windowWidth READ windowWidth WRITE setWindowWidth NOTIFY layoutChanged)
    Q_PROPERTY(bool wide READ wide NOTIFY layoutChanged)
    Q_PROPERTY(bool initialLoading READ initialLoading NOTIFY initialLoadingChanged)
    Q_PROPERTY(QString searchText READ searchText NOTIFY searchChanged)
    Q_PROPERTY(bool searchBarVisible READ searchBarVisible NOTIFY searchChanged)
    Q_PROPERTY(bool topicPanelOpen READ topicPanelOpen NOTIFY topicPanelChanged)
    Q_PROPERTY(bool editingPinnedOrder READ editingPinnedOrder NOTIFY pinnedOrderChanged)
    Q_PROPERTY(bool savingPinnedOrder READ savingPinnedOrder NOTIFY pinnedOrderChanged)
    Q_PROPERTY(int pendingOrderChanges READ pendingOrderChangeCount NOTIFY pinnedOrderChanged)
    Q_PROPERTY(QVariantList folders READ folders NOTIFY foldersChanged)
    Q_PROPERTY(int selectedFolderIndex READ selectedFolderIndex NOTIFY selectedFolderChanged)
    Q_PROPERTY(bool folderDeleting READ isFolderDeleting NOTIFY folderBusyChanged)
    Q_PROPERTY(bool folderSaving READ isFolderSaving NOTIFY folderBusyChanged)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY titleChanged)
    Q_PROPERTY(qint64 selectedChatId READ selectedChatId NOTIFY selectedChatChanged)
    // The selected chat's channel (-1 for none) and colour ("" without one), for its topics.
    Q_PROPERTY(qint64 selectedChannelId READ selectedChannelId NOTIFY selectedChatChanged)
    Q_PROPERTY(QString selectedChatColor READ selectedChatColor NOTIFY selectedChatChanged)
    Q_PROPERTY(bool topicsLoading READ topicsLoading NOTIFY selectedChatTopicsChanged)
    Q_PROPERTY(
        QVariantList selectedChatTopics READ selectedChatTopics NOTIFY selectedChatTopicsChanged)
    Q_PROPERTY(RightPane rightPane READ rightPane NOTIFY paneChanged)
    Q_PROPERTY(MessengerPane pane READ pane NOTIFY paneChanged)
    Q_PROPERTY(bool infoPanelShown READ infoPanelShown NOTIFY infoPanelChanged)
    Q_PROPERTY(bool infoPanelOpen READ infoPanelOpen NOTIFY infoPanelChanged)
    Q_PROPERTY(qint64 ownUserId READ ownUserId NOTIFY ownUserChanged)

public:
    // What the right-hand pane of wide windows shows, in the order the tests decide.
    enum class RightPane { reactions, drafts, mentions, starred, newChat, chat, channel, none };
    Q_ENUM(RightPane)

    struct Dependencies {
        MessengerCubit* messenger = nullptr;
        OrganizationsCubit* organizations = nullptr;
        SettingsCubit* settings = nullptr;
        DraftsCubit* drafts = nullptr;
        RealTimeCubit* realTime = nullptr;
        CallCubit* call = nullptr;
        InfoPanelCubit* infoPanel = nullptr;
        Router* router = nullptr;
        // The chat rows' mute entries.
        MuteCubit* mute = nullptr;
    };

    explicit MessengerViewState(Dependencies dependencies, QObject* parent = nullptr);
    ~MessengerViewState() override;

    ChatListModel* chats() const { return m_chats; }
    qreal windowWidth() const { return m_windowWidth; }
    void setWindowWidth(qreal width);
    bool wide() const { return isWide(m_windowWidth); }
    bool initialLoading() const { return m_initialLoading; }
    const QString& searchText() const { return m_searchText; }
    bool searchBarVisible() const { return m_searchBarVisible; }
    bool topicPanelOpen() const { return m_topicPanelOpen; }
    bool editingPinnedOrder() const { return m_editingPinnedOrder; }
    bool savingPinnedOrder() const { return m_savingPinnedOrder; }
    const QList<PinnedChatOrderUpdate>& pendingOrderChanges() const { return m_pendingOrder; }
    int pendingOrderChangeCount() const { return int(m_pendingOrder.size()); }
    QVariantList folders() const;
    int selectedFolderIndex() const;
    QString title() const;
    bool busy() const;
    bool connecting() const;
    qint64 selectedChatId() const;
    bool topicsLoading() const;
    QVariantList selectedChatTopics() const;
    qint64 selectedChannelId() const;
    QString selectedChatColor() const;
    RightPane rightPane() const;
    MessengerPane pane() const;
    bool infoPanelShown() const;
    bool infoPanelOpen() const;
    qint64 ownUserId() const;
    std::optional<QRectF> lastDockRect() const { return m_lastDockRect; }

    // Creation: follows the selected organization, the sorting preferences and the own user,
    // then starts the initial load.
    Q_INVOKABLE void start();

    Q_INVOKABLE void onSearchChanged(const QString& text);
    Q_INVOKABLE void clearSearch();
    // A user scroll of the chat list: positive toward its end.
    Q_INVOKABLE void onUserScroll(qreal delta, bool horizontal = false);

    Q_INVOKABLE void tapChat(int row);
    // The same for the row showing that chat now; nothing when the list no longer shows it.
    Q_INVOKABLE void tapChatById(qint64 chatId);
    Q_INVOKABLE void loadTopics(qint64 channelId);
    Q_INVOKABLE void closeTopicPanel();
    Q_INVOKABLE void dismissTopicPanel();
    // The pane's information toggles and the panel's close action.
    Q_INVOKABLE void toggleInfoPanel();
    Q_INVOKABLE void closeInfoPanel();
    // The open conversation's Escape.
    Q_INVOKABLE void unselectChat();
    // Shift+N in the open channel conversation: the next topic of the channel with unread
    // messages, unless `focusItem` is an editable text or Alt, Control or Meta is held.
    Q_INVOKABLE void nextUnreadTopicKey(QObject* focusItem);

    Q_INVOKABLE void selectFolder(int index);
    Q_INVOKABLE void handleOrderPinning(int index);
    // The reorderable list's latest order changes: maps of folderItemUuid and orderIndex.
    Q_INVOKABLE void setPendingOrderChanges(const QVariantList& changes);
    Q_INVOKABLE void savePinnedChatOrder();
    // Folder requests; `folderActionFinished` follows when each is over.
    Q_INVOKABLE void addFolder(const QString& title, const QColor& color);
    Q_INVOKABLE void updateFolder(int index, const QString& title, const QColor& color);
    Q_INVOKABLE void deleteFolder(int index);
    Q_INVOKABLE QString folderTitle(int index) const;
    bool isFolderDeleting() const;
    bool isFolderSaving() const;

    // Where the create-chat menu (260 wide) goes for a tap at (x, y) of a W x H window:
    // left, and top or bottom edge (growsUp).
    Q_INVOKABLE static QVariantMap createChatMenuPlacement(qreal x, qreal y, qreal width,
                                                           qreal height);

    Q_INVOKABLE void reportCallDockRect(const QRectF& rect);
    Q_INVOKABLE void clearDockRectIfNeeded();

    // The title's first rule that holds (connecting, wide folder title, narrow topic panel,
    // "Messenger").
    static QString appBarTitle(bool connecting, bool wide, int selectedFolderIndex,
                               const QString& selectedFolderTitle, bool topicPanelOpen,
                               const std::optional<QString>& selectedChatTitle);
    static RightPane rightPaneOf(const MessengerState& state);

Q_SIGNALS:
    // Each group of properties has its own signal, emitted only when a value of the group
    // changed: a publish of the chat list that changes nothing shown here emits none.
    void layoutChanged();
    void initialLoadingChanged();
    void searchChanged();
    void topicPanelChanged();
    void pinnedOrderChanged();
    void foldersChanged();
    void selectedFolderChanged();
    void folderBusyChanged();
    // The title or the busy mark: the connection starting or stopping to connect, the folder,
    // the layout, the language, the older history loading. The connection's other reports,
    // many during an outage, emit nothing.
    void titleChanged();
    void selectedChatChanged();
    void selectedChatTopicsChanged();
    void paneChanged();
    void infoPanelChanged();
    void ownUserChanged();
    // The search field is to be emptied.
    void searchFieldCleared();
    // A folder request started by the view is over (whatever its outcome).
    void folderActionFinished();

private:
    // A folder as the views read it.
    struct FolderTab {
        QString uuid;
        QString title;
        quint32 color = 0;
        bool isSystem = false;
        qsizetype unreadCount = 0;
        bool operator==(const FolderTab&) const = default;
    };
    struct TopicRow {
        QString topicName;
        qsizetype unreadCount = 0;
        bool operator==(const TopicRow&) const = default;
    };
    // Every value the views read that follows the state holders rather than this object's own
    // operations, as last announced.
    struct Shown {
        QList<FolderTab> folders;
        int selectedFolderIndex = 0;
        bool folderDeleting = false;
        bool folderSaving = false;
        QString title;
        bool busy = false;
        qint64 selectedChatId = -1;
        qint64 selectedChannelId = -1;
        QString selectedChatColor;
        bool topicsLoading = false;
        QList<TopicRow> topics;
        RightPane rightPane = RightPane::none;
        MessengerPane pane;
        bool infoPanelShown = false;
        bool infoPanelOpen = false;
        qint64 ownUserId = -1;
    };

    void onMessengerState(const MessengerState& state);
    void onOrganizations(const OrganizationsState& state);
    // The organization whose chats the page shows for this state of the organizations.
    static std::optional<qint64> followed(const OrganizationsState& state);
    void onSettings(const SettingsState& state);
    void onApplicationState(Qt::ApplicationState state);
    void applySortingPreferences();
    void checkUser();
    void getInitialData();
    void switchOrganization(std::optional<qint64> organizationId);
    QCoro::Task<> openNextUnreadTopic();

    void setInitialLoading(bool loading);
    void setTopicPanelOpen(bool open);
    void setPinnedOrder(bool editing, bool saving, QList<PinnedChatOrderUpdate> pending);
    QList<FolderTab> folderTabs() const;
    QList<TopicRow> topicRows() const;
    Shown shown() const;
    // Compares what the views read with what they were told and announces each group that
    // changed.
    void refresh();

    Dependencies m_deps;
    ChatListModel* m_chats = nullptr;
    qreal m_windowWidth = 1280;
    bool m_started = false;
    bool m_initialLoading = true;
    int m_loadGeneration = 0;
    QString m_searchText;
    bool m_searchBarVisible = true;
    bool m_topicPanelOpen = false;
    // One next-unread-topic run at a time; a second key press meanwhile is ignored.
    bool m_openingNextTopic = false;
    bool m_editingPinnedOrder = false;
    bool m_savingPinnedOrder = false;
    QList<PinnedChatOrderUpdate> m_pendingOrder;
    std::optional<QRectF> m_lastDockRect;
    std::optional<qint64> m_organizationId;
    bool m_prioritizePersonalUnread = false;
    bool m_prioritizeUnmutedUnreadChannels = false;
    // A new conversation's view is replaced whenever a new one starts, even for the same users.
    int m_newChatGeneration = 0;
    qint64 m_newChatUsersKey = 0;
    Qt::ApplicationState m_applicationState = Qt::ApplicationActive;
    Shown m_shown;
};
