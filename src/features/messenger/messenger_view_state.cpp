#include "features/messenger/messenger_view_state.h"

#include <QColor>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>
#include <memory>

#include "core/config/app_constants.h"
#include "core/utils/async_guard.h"
#include "features/call/call_cubit.h"
#include "features/chat_list/chat_list_model.h"
#include "features/chat_list/messenger_cubit.h"
#include "features/drafts/drafts_cubit.h"
#include "features/info_panel/info_panel_cubit.h"
#include "features/organizations/organizations_cubit.h"
#include "features/real_time/real_time_cubit.h"
#include "features/settings/settings_cubit.h"
#include "i18n/locale_settings.h"

namespace {
constexpr qreal kMenuWidth = 260;
constexpr qreal kMenuMargin = 8;
// Below this much room under the tap the menu opens upward.
constexpr qreal kMenuRoomBelow = 160;

// The identity of a set's shared data: copies of one set share it, a new set has its own.
quintptr identityOf(const QSet<qint64>& set) {
    return set.isEmpty() ? 0 : quintptr(&*set.constBegin());
}
}  // namespace

MessengerViewState::MessengerViewState(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , OpenChatMixin(dependencies.messenger, dependencies.router)
    , m_deps(dependencies)
    , m_chats(new ChatListModel(dependencies.messenger, dependencies.mute, this))
    , m_shown(shown()) {}

MessengerViewState::~MessengerViewState() = default;

void MessengerViewState::setWindowWidth(qreal width) {
    if (qFuzzyCompare(width, m_windowWidth)) return;
    const bool wasWide = wide();
    m_windowWidth = width;
    Q_EMIT layoutChanged();
    if (wasWide != wide()) refresh();
}

void MessengerViewState::start() {
    if (m_started || !m_deps.messenger) return;
    m_started = true;
    if (m_deps.organizations) {
        m_organizationId = followed(m_deps.organizations->state());
        if (m_organizationId) m_deps.messenger->syncSelectedOrganization(*m_organizationId);
        connect(m_deps.organizations, &OrganizationsCubit::stateChanged, this,
                &MessengerViewState::onOrganizations);
    }
    if (m_deps.settings) {
        m_prioritizePersonalUnread = m_deps.settings->state().prioritizePersonalUnread;
        m_prioritizeUnmutedUnreadChannels =
            m_deps.settings->state().prioritizeUnmutedUnreadChannels;
        connect(m_deps.settings, &SettingsCubit::stateChanged, this,
                &MessengerViewState::onSettings);
    }
    applySortingPreferences();
    checkUser();
    getInitialData();
    connect(m_deps.messenger, &MessengerCubit::stateChanged, this,
            &MessengerViewState::onMessengerState);
    // A start while the server was down: once it is back, what failed loads again (the loads
    // that did not fail join or skip).
    connect(m_deps.messenger, &MessengerCubit::firstLoadsWanted, this, [this] {
        checkUser();
        getInitialData();
    });
    // The connection's reports, the information panel and the language reach only the groups
    // that read them: the rest compare equal.
    if (m_deps.realTime)
        connect(m_deps.realTime, &RealTimeCubit::stateChanged, this, &MessengerViewState::refresh);
    if (m_deps.infoPanel)
        connect(m_deps.infoPanel, &InfoPanelCubit::stateChanged, this,
                &MessengerViewState::refresh);
    connect(&LocaleSettings::instance(), &LocaleSettings::localeChanged, this,
            &MessengerViewState::refresh);
    if (auto* gui = qobject_cast<QGuiApplication*>(qApp)) {
        m_applicationState = gui->applicationState();
        connect(gui, &QGuiApplication::applicationStateChanged, this,
                &MessengerViewState::onApplicationState);
    }
    // What the state holder published before this object followed it.
    refresh();
}

void MessengerViewState::applySortingPreferences() {
    m_deps.messenger->applyChatSortingPreferences(m_prioritizePersonalUnread,
                                                  m_prioritizeUnmutedUnreadChannels);
}

void MessengerViewState::checkUser() {
    if (!m_deps.messenger->state().selfUser) m_deps.messenger->getUser();
}

void MessengerViewState::getInitialData() {
    const int generation = ++m_loadGeneration;
    setInitialLoading(true);
    QPointer<MessengerViewState> self(this);
    QPointer<MessengerCubit> messenger(m_deps.messenger);
    QPointer<DraftsCubit> drafts(m_deps.drafts);
    [](QPointer<MessengerViewState> self, QPointer<MessengerCubit> messenger,
       QPointer<DraftsCubit> drafts, int generation) -> QCoro::Task<> {
        bool failed = false;
        try {
            // Started together, awaited together. The unread page builds on the first page's
            // chats, or they on it, whichever comes later.
            QCoro::Task<> folders = messenger->loadFolders();
            QCoro::Task<> messages = messenger->getInitialMessages();
            QCoro::Task<> unread = messenger->getUnreadMessages();
            std::optional<QCoro::Task<>> draftsLoad;
            if (drafts) draftsLoad.emplace(drafts->loadDrafts());
            co_await folders;
            co_await messages;
            co_await unread;
            if (draftsLoad) co_await *draftsLoad;
        } catch (...) {
            failed = true;
            inspectError(std::current_exception(), "MessengerViewState::getInitialData");
        }
        if (!self || self->m_loadGeneration != generation) co_return;
        self->setInitialLoading(false);
        // The older history keeps loading behind the shown list.
        if (!failed && messenger)
            fireAndForget(messenger->lazyLoadAllMessages(), "MessengerCubit::lazyLoadAllMessages");
    }(self, messenger, drafts, generation);
}

void MessengerViewState::onMessengerState(const MessengerState& state) {
    if (!state.selectedChat && !state.usersIds.isEmpty()) {
        const auto key = qint64(identityOf(state.usersIds));
        if (key != m_newChatUsersKey) {
            m_newChatUsersKey = key;
            ++m_newChatGeneration;
        }
    }
    refresh();
}

MessengerViewState::Shown MessengerViewState::shown() const {
    Shown now;
    now.folders = folderTabs();
    now.selectedFolderIndex = selectedFolderIndex();
    now.folderDeleting = isFolderDeleting();
    now.folderSaving = isFolderSaving();
    now.title = title();
    now.busy = busy();
    now.selectedChatId = selectedChatId();
    now.selectedChannelId = selectedChannelId();
    now.selectedChatColor = selectedChatColor();
    now.topicsLoading = topicsLoading();
    now.topics = topicRows();
    now.rightPane = rightPane();
    now.pane = pane();
    now.infoPanelShown = infoPanelShown();
    now.infoPanelOpen = infoPanelOpen();
    now.ownUserId = ownUserId();
    return now;
}

void MessengerViewState::refresh() {
    Shown now = shown();
    const Shown& was = m_shown;
    const bool folders = now.folders != was.folders;
    const bool selectedFolder = now.selectedFolderIndex != was.selectedFolderIndex;
    const bool folderBusy =
        now.folderDeleting != was.folderDeleting || now.folderSaving != was.folderSaving;
    const bool title = now.title != was.title || now.busy != was.busy;
    const bool selectedChat = now.selectedChatId != was.selectedChatId ||
                              now.selectedChannelId != was.selectedChannelId ||
                              now.selectedChatColor != was.selectedChatColor;
    const bool topics = now.topicsLoading != was.topicsLoading || now.topics != was.topics;
    const bool pane = now.rightPane != was.rightPane || now.pane != was.pane;
    const bool infoPanel =
        now.infoPanelShown != was.infoPanelShown || now.infoPanelOpen != was.infoPanelOpen;
    const bool ownUser = now.ownUserId != was.ownUserId;
    // All held before any is announced: a receiver reading another group finds it current, and
    // a publish made by a receiver compares with the newest.
    m_shown = std::move(now);
    if (folders) Q_EMIT foldersChanged();
    if (selectedFolder) Q_EMIT selectedFolderChanged();
    if (folderBusy) Q_EMIT folderBusyChanged();
    if (title) Q_EMIT titleChanged();
    if (selectedChat) Q_EMIT selectedChatChanged();
    if (topics) Q_EMIT selectedChatTopicsChanged();
    if (pane) Q_EMIT paneChanged();
    if (infoPanel) Q_EMIT infoPanelChanged();
    if (ownUser) Q_EMIT ownUserChanged();
}

void MessengerViewState::setInitialLoading(bool loading) {
    if (m_initialLoading == loading) return;
    m_initialLoading = loading;
    Q_EMIT initialLoadingChanged();
}

std::optional<qint64> MessengerViewState::followed(const OrganizationsState& state) {
    // Before the organizations are read from storage the state selects none: the organization
    // the program is on, whose server the loads go to, is the one.
    return state.selectedOrganizationId ? state.selectedOrganizationId
                                        : AppConstants::selectedOrganizationId;
}

void MessengerViewState::onOrganizations(const OrganizationsState& state) {
    const std::optional<qint64> selected = followed(state);
    if (selected == m_organizationId) return;
    m_organizationId = selected;
    switchOrganization(m_organizationId);
}

void MessengerViewState::switchOrganization(std::optional<qint64> organizationId) {
    MessengerCubit* messenger = m_deps.messenger;
    messenger->resetState(organizationId.value_or(-1));
    // The other organization's drafts must not fill a composer of this one.
    if (m_deps.drafts) m_deps.drafts->clear();
    messenger->searchChats(QString());
    if (!m_searchText.isEmpty()) {
        m_searchText.clear();
        Q_EMIT searchChanged();
    }
    Q_EMIT searchFieldCleared();
    getInitialData();
    if (m_deps.realTime)
        fireAndForget(m_deps.realTime->ensureConnection(), "RealTimeCubit::ensureConnection");
}

void MessengerViewState::onSettings(const SettingsState& state) {
    if (state.prioritizePersonalUnread == m_prioritizePersonalUnread &&
        state.prioritizeUnmutedUnreadChannels == m_prioritizeUnmutedUnreadChannels)
        return;
    m_prioritizePersonalUnread = state.prioritizePersonalUnread;
    m_prioritizeUnmutedUnreadChannels = state.prioritizeUnmutedUnreadChannels;
    applySortingPreferences();
}

void MessengerViewState::onApplicationState(Qt::ApplicationState state) {
    const bool resumed =
        state == Qt::ApplicationActive && m_applicationState != Qt::ApplicationActive;
    m_applicationState = state;
    if (resumed && m_deps.messenger)
        fireAndForget(m_deps.messenger->getMessagesAfterLoseConnection(),
                      "MessengerCubit::getMessagesAfterLoseConnection");
}

// Search and the search row.

void MessengerViewState::onSearchChanged(const QString& text) {
    if (text != m_searchText) {
        m_searchText = text;
        Q_EMIT searchChanged();
    }
    if (m_deps.messenger) m_deps.messenger->searchChats(text);
}

void MessengerViewState::clearSearch() {
    Q_EMIT searchFieldCleared();
    onSearchChanged(QString());
}

void MessengerViewState::onUserScroll(qreal delta, bool horizontal) {
    if (horizontal || delta == 0) return;
    const bool show = delta < 0;
    if (show == m_searchBarVisible) return;
    m_searchBarVisible = show;
    Q_EMIT searchChanged();
}

// Chats, topics and the panes.

void MessengerViewState::tapChat(int row) {
    if (!m_deps.messenger || row < 0 || row >= m_chats->rowCount()) return;
    const ChatEntity chat = m_chats->chatAt(row);
    if (wide()) {
        m_deps.messenger->selectChat(chat);
    } else if (chat.type == ChatType::channel) {
        setTopicPanelOpen(true);
    } else {
        const QList<qint64> members = chat.memberIds.value_or(QList<qint64>());
        openChat(m_windowWidth, chat.chatId, members, chat.oldestUnreadMessageId());
    }
    // An open information panel follows the tapped chat.
    if (m_deps.infoPanel && m_deps.infoPanel->state().status != InfoPanelStatus::closed) {
        m_deps.infoPanel->setInfoPanelState(chat.type == ChatType::channel
                                                ? InfoPanelStatus::channelInfo
                                                : InfoPanelStatus::dmInfo);
    }
}

void MessengerViewState::tapChatById(qint64 chatId) {
    for (int row = 0; row < m_chats->rowCount(); ++row) {
        if (m_chats->chatAt(row).chatId == chatId) {
            tapChat(row);
            return;
        }
    }
}

void MessengerViewState::loadTopics(qint64 channelId) {
    if (m_deps.messenger)
        fireAndForget(m_deps.messenger->loadTopics(channelId), "MessengerCubit::loadTopics");
}

void MessengerViewState::closeTopicPanel() {
    setTopicPanelOpen(false);
    if (m_deps.messenger) m_deps.messenger->unselectChat();
}

void MessengerViewState::dismissTopicPanel() {
    setTopicPanelOpen(false);
}

void MessengerViewState::setTopicPanelOpen(bool open) {
    if (m_topicPanelOpen == open) return;
    m_topicPanelOpen = open;
    Q_EMIT topicPanelChanged();
    // The narrow title names the chat of an open panel.
    refresh();
}

void MessengerViewState::unselectChat() {
    unselectChatAction(m_deps.messenger);
}

void MessengerViewState::nextUnreadTopicKey(QObject* focusItem) {
    if (!nextUnreadTopicAllowed(focusItem)) return;
    fireAndForget(openNextUnreadTopic(), "MessengerViewState::openNextUnreadTopic");
}

QCoro::Task<> MessengerViewState::openNextUnreadTopic() {
    QPointer<MessengerCubit> messenger(m_deps.messenger);
    if (m_openingNextTopic || !messenger) co_return;
    const std::optional<ChatEntity>& open = messenger->state().selectedChat;
    if (!open || !open->channelId) co_return;
    QPointer<MessengerViewState> self(this);
    m_openingNextTopic = true;
    const auto done = qScopeGuard([self] {
        if (self) self->m_openingNextTopic = false;
    });
    QCoro::Task<> opening =
        ::openNextUnreadTopic(messenger, router(), true, open->chatId, *open->channelId,
                              messenger->state().selectedTopic);
    co_await opening;
}

void MessengerViewState::toggleInfoPanel() {
    if (!m_deps.infoPanel) return;
    const RightPane shown = rightPane();
    const InfoPanelStatus kind =
        shown == RightPane::channel ? InfoPanelStatus::channelInfo : InfoPanelStatus::dmInfo;
    m_deps.infoPanel->setInfoPanelState(m_deps.infoPanel->state().status == InfoPanelStatus::closed
                                            ? kind
                                            : InfoPanelStatus::closed);
}

void MessengerViewState::closeInfoPanel() {
    if (m_deps.infoPanel) m_deps.infoPanel->setInfoPanelState(InfoPanelStatus::closed);
}

qint64 MessengerViewState::selectedChatId() const {
    return m_deps.messenger ? m_deps.messenger->state().selectedChatId() : -1;
}

bool MessengerViewState::topicsLoading() const {
    if (!m_deps.messenger) return false;
    const auto& selected = m_deps.messenger->state().selectedChat;
    return !selected || !selected->topics;
}

QVariantList MessengerViewState::selectedChatTopics() const {
    QVariantList topics;
    for (const TopicRow& topic : topicRows())
        topics.append(QVariantMap{{QStringLiteral("topicName"), topic.topicName},
                                  {QStringLiteral("unreadCount"), topic.unreadCount}});
    return topics;
}

QList<MessengerViewState::TopicRow> MessengerViewState::topicRows() const {
    QList<TopicRow> rows;
    if (!m_deps.messenger) return rows;
    const auto& selected = m_deps.messenger->state().selectedChat;
    if (!selected || !selected->topics) return rows;
    // The held row carries the newest topics; the selection is a copy taken at the tap.
    const QList<TopicEntity>* list = &*selected->topics;
    for (const ChatEntity& chat : m_deps.messenger->state().chats) {
        if (chat.chatId == selected->chatId && chat.topics) {
            list = &*chat.topics;
            break;
        }
    }
    rows.reserve(list->size());
    for (const TopicEntity& topic : *list)
        rows.append({topic.topicName, topic.unreadMessages.size()});
    return rows;
}

qint64 MessengerViewState::selectedChannelId() const {
    if (!m_deps.messenger) return -1;
    const auto& selected = m_deps.messenger->state().selectedChat;
    return selected && selected->channelId ? *selected->channelId : -1;
}

QString MessengerViewState::selectedChatColor() const {
    if (!m_deps.messenger) return {};
    const auto& selected = m_deps.messenger->state().selectedChat;
    const std::optional<quint32> color = selected ? selected->backgroundColor() : std::nullopt;
    return color ? QColor::fromRgba(*color).name(QColor::HexArgb) : QString();
}

MessengerViewState::RightPane MessengerViewState::rightPaneOf(const MessengerState& state) {
    switch (state.openedSection) {
        case OpenedSection::reactions:
            return RightPane::reactions;
        case OpenedSection::drafts:
            return RightPane::drafts;
        case OpenedSection::mentions:
            return RightPane::mentions;
        case OpenedSection::starredMessages:
            return RightPane::starred;
        case OpenedSection::chat:
            break;
    }
    if (!state.usersIds.isEmpty() && !state.selectedChat) return RightPane::newChat;
    if (state.selectedChat && state.selectedChat->memberIds) return RightPane::chat;
    if (state.selectedChat && state.selectedChat->channelId) return RightPane::channel;
    return RightPane::none;
}

MessengerViewState::RightPane MessengerViewState::rightPane() const {
    return m_deps.messenger ? rightPaneOf(m_deps.messenger->state()) : RightPane::none;
}

MessengerPane MessengerViewState::pane() const {
    MessengerPane pane;
    if (!m_deps.messenger) return pane;
    const MessengerState& state = m_deps.messenger->state();
    const RightPane kind = rightPaneOf(state);
    pane.focusedMessageId = state.focusedMessageId.value_or(-1);
    if (kind == RightPane::newChat) {
        pane.userIds = state.usersIds.values();
        // A set has no order: the same users make the same pane.
        std::sort(pane.userIds.begin(), pane.userIds.end());
        pane.key = QStringLiteral("new:%1").arg(m_newChatGeneration);
    } else if (kind == RightPane::chat || kind == RightPane::channel) {
        const ChatEntity& chat = *state.selectedChat;
        pane.userIds = chat.memberIds.value_or(QList<qint64>());
        pane.key = QStringLiteral("chat:%1").arg(chat.chatId);
        pane.chatId = chat.chatId;
        pane.title = chat.displayTitle;
        // Reading begins at the oldest unread message, with the unread marker above it.
        std::optional<qint64> messageId = chat.oldestUnreadMessageId();
        if (kind == RightPane::channel) {
            pane.channelId = *chat.channelId;
            pane.topicName = state.selectedTopic.value_or(QString());
            if (state.selectedTopic)
                messageId = chat.topicOldestUnreadMessageId(*state.selectedTopic);
        }
        pane.messageId = messageId.value_or(-1);
        pane.unreadMarkerId = pane.messageId;
    } else {
        pane.key = QString::number(int(kind));
    }
    static const char* const screens[] = {"Reactions", "Drafts", "Mentions",    "Starred",
                                          "Chat",      "Chat",   "ChannelChat", ""};
    pane.screen = QString::fromLatin1(screens[int(kind)]);
    pane.conversation =
        kind == RightPane::newChat || kind == RightPane::chat || kind == RightPane::channel;
    return pane;
}

bool MessengerViewState::infoPanelShown() const {
    if (!m_deps.messenger || !m_deps.infoPanel) return false;
    const auto& selected = m_deps.messenger->state().selectedChat;
    if (!selected || (!selected->memberIds && !selected->channelId)) return false;
    return m_deps.infoPanel->state().status != InfoPanelStatus::profileInfo;
}

bool MessengerViewState::infoPanelOpen() const {
    return infoPanelShown() && m_deps.infoPanel->state().status != InfoPanelStatus::closed;
}

qint64 MessengerViewState::ownUserId() const {
    if (!m_deps.messenger || !m_deps.messenger->state().selfUser) return -1;
    return m_deps.messenger->state().selfUser->userId;
}

// The app bar.

QString MessengerViewState::appBarTitle(bool connecting, bool wide, int selectedFolderIndex,
                                        const QString& selectedFolderTitle, bool topicPanelOpen,
                                        const std::optional<QString>& selectedChatTitle) {
    const Translations& texts = t();
    if (connecting) return texts.connecting() + QStringLiteral("...");
    if (wide)
        return selectedFolderIndex == 0 ? texts.messengerView().chatsAndChannels()
                                        : selectedFolderTitle;
    // The panel can stay open after a switch cleared the selection: the title stays generic.
    if (topicPanelOpen && selectedChatTitle) return *selectedChatTitle;
    return texts.messenger();
}

bool MessengerViewState::connecting() const {
    return m_deps.realTime &&
           m_deps.realTime->state().connectionStatus() == ConnectionStatus::connecting;
}

QString MessengerViewState::title() const {
    std::optional<QString> chatTitle;
    if (m_deps.messenger && m_deps.messenger->state().selectedChat)
        chatTitle = m_deps.messenger->state().selectedChat->displayTitle;
    const int index = selectedFolderIndex();
    return appBarTitle(connecting(), wide(), index, folderTitle(index), m_topicPanelOpen,
                       chatTitle);
}

bool MessengerViewState::busy() const {
    return connecting() || (m_deps.messenger && !m_deps.messenger->state().foundOldestMessage);
}

// Folders.

QVariantList MessengerViewState::folders() const {
    QVariantList list;
    for (const FolderTab& folder : folderTabs()) {
        list.append(QVariantMap{{QStringLiteral("uuid"), folder.uuid},
                                {QStringLiteral("title"), folder.title},
                                {QStringLiteral("color"), QColor::fromRgba(folder.color)},
                                {QStringLiteral("isSystem"), folder.isSystem},
                                {QStringLiteral("unreadCount"), folder.unreadCount}});
    }
    return list;
}

QList<MessengerViewState::FolderTab> MessengerViewState::folderTabs() const {
    QList<FolderTab> tabs;
    if (!m_deps.messenger) return tabs;
    const auto& folders = m_deps.messenger->state().folders;
    tabs.reserve(folders.size());
    for (const FolderEntity& folder : folders) {
        tabs.append({folder.uuid, folder.title, folder.backgroundColor,
                     folder.systemType == FolderSystemType::all, folder.unreadMessages.size()});
    }
    return tabs;
}

int MessengerViewState::selectedFolderIndex() const {
    return m_deps.messenger ? m_deps.messenger->state().selectedFolderIndex : 0;
}

QString MessengerViewState::folderTitle(int index) const {
    if (!m_deps.messenger) return {};
    const auto& folders = m_deps.messenger->state().folders;
    return index >= 0 && index < folders.size() ? folders.at(index).title : QString();
}

bool MessengerViewState::isFolderDeleting() const {
    return m_deps.messenger && m_deps.messenger->state().isFolderDeleting;
}

bool MessengerViewState::isFolderSaving() const {
    return m_deps.messenger && m_deps.messenger->state().isFolderSaving;
}

void MessengerViewState::selectFolder(int index) {
    if (m_deps.messenger)
        fireAndForget(m_deps.messenger->selectFolder(index), "MessengerCubit::selectFolder");
}

void MessengerViewState::handleOrderPinning(int index) {
    selectFolder(index);
    setPinnedOrder(true, m_savingPinnedOrder, m_pendingOrder);
}

void MessengerViewState::setPendingOrderChanges(const QVariantList& changes) {
    QList<PinnedChatOrderUpdate> pending;
    for (const QVariant& change : changes) {
        const QVariantMap map = change.toMap();
        pending.append({map.value(QStringLiteral("folderItemUuid")).toString(),
                        map.value(QStringLiteral("orderIndex")).toLongLong()});
    }
    setPinnedOrder(m_editingPinnedOrder, m_savingPinnedOrder, std::move(pending));
}

void MessengerViewState::setPinnedOrder(bool editing, bool saving,
                                        QList<PinnedChatOrderUpdate> pending) {
    // The views read the number of pending changes, not the changes.
    const bool changed = editing != m_editingPinnedOrder || saving != m_savingPinnedOrder ||
                         pending.size() != m_pendingOrder.size();
    m_editingPinnedOrder = editing;
    m_savingPinnedOrder = saving;
    m_pendingOrder = std::move(pending);
    if (changed) Q_EMIT pinnedOrderChanged();
}

void MessengerViewState::savePinnedChatOrder() {
    if (!m_deps.messenger || m_savingPinnedOrder) return;
    const auto& folders = m_deps.messenger->state().folders;
    const int index = selectedFolderIndex();
    const QString uuid = index >= 0 && index < folders.size() ? folders.at(index).uuid : QString();
    setPinnedOrder(m_editingPinnedOrder, true, m_pendingOrder);
    QPointer<MessengerViewState> self(this);
    [](QPointer<MessengerViewState> self, QPointer<MessengerCubit> messenger, QString uuid,
       QList<PinnedChatOrderUpdate> updates) -> QCoro::Task<> {
        try {
            if (messenger) {
                QCoro::Task<> saving =
                    messenger->reorderPinnedChats(std::move(uuid), std::move(updates));
                co_await saving;
            }
        } catch (...) {
            inspectError(std::current_exception(), "MessengerViewState::savePinnedChatOrder");
        }
        // Whatever the outcome, editing ends.
        if (!self) co_return;
        self->setPinnedOrder(false, false, {});
    }(self, m_deps.messenger, uuid, m_pendingOrder);
}

namespace {
// Runs a folder request and tells the view when it is over.
QCoro::Task<> finishFolderAction(QPointer<MessengerViewState> self, QCoro::Task<> request,
                                 const char* where) {
    try {
        co_await request;
    } catch (...) {
        inspectError(std::current_exception(), where);
    }
    if (self) Q_EMIT self->folderActionFinished();
}
}  // namespace

void MessengerViewState::addFolder(const QString& title, const QColor& color) {
    if (!m_deps.messenger) return;
    CreateFolderEntity folder;
    folder.title = title;
    folder.backgroundColor = color.rgba();
    finishFolderAction(this, m_deps.messenger->addFolder(folder), "MessengerCubit::addFolder");
}

void MessengerViewState::updateFolder(int index, const QString& title, const QColor& color) {
    if (!m_deps.messenger) return;
    const auto& folders = m_deps.messenger->state().folders;
    if (index < 0 || index >= folders.size()) return;
    UpdateFolderEntity change;
    change.uuid = folders.at(index).uuid;
    change.title = title;
    change.backgroundColor = color.rgba();
    finishFolderAction(this, m_deps.messenger->updateFolder(change),
                       "MessengerCubit::updateFolder");
}

void MessengerViewState::deleteFolder(int index) {
    if (!m_deps.messenger || isFolderDeleting()) return;
    const auto& folders = m_deps.messenger->state().folders;
    if (index < 0 || index >= folders.size()) return;
    const FolderEntity folder = folders.at(index);
    finishFolderAction(this, m_deps.messenger->deleteFolder(folder),
                       "MessengerCubit::deleteFolder");
}

// The create-chat menu and the call window's dock.

QVariantMap MessengerViewState::createChatMenuPlacement(qreal x, qreal y, qreal width,
                                                        qreal height) {
    const qreal left = std::max(kMenuMargin, std::min(x, width - kMenuWidth - kMenuMargin));
    const bool growsUp = !(height - y - kMenuMargin > kMenuRoomBelow);
    QVariantMap placement{{QStringLiteral("left"), left}, {QStringLiteral("growsUp"), growsUp}};
    if (growsUp)
        placement.insert(QStringLiteral("bottom"), height - y);
    else
        placement.insert(QStringLiteral("top"), y);
    return placement;
}

void MessengerViewState::reportCallDockRect(const QRectF& rect) {
    if (rect.isEmpty() || m_lastDockRect == rect) return;
    m_lastDockRect = rect;
    if (m_deps.call) m_deps.call->updateDockRect(std::optional<QRectF>(rect));
}

void MessengerViewState::clearDockRectIfNeeded() {
    if (!m_lastDockRect) return;
    m_lastDockRect.reset();
    if (m_deps.call) m_deps.call->updateDockRect(std::optional<QRectF>());
}
