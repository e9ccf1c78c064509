#include <QPointer>

#include "core/config/app_constants.h"
#include "core/utils/async_guard.h"
#include "features/chat_list/messenger_cubit.h"

namespace {
constexpr quint32 allFolderColor = 0xFFFF8438;

bool isAllFolder(const FolderEntity& folder) {
    return folder.systemType == FolderSystemType::all;
}

// FolderEntity compares uuids only; a reload must also notice what the user sees change.
bool sameFolders(const QList<FolderEntity>& a, const QList<FolderEntity>& b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const FolderEntity& x = a.at(i);
        const FolderEntity& y = b.at(i);
        if (x.uuid != y.uuid || x.title != y.title || x.backgroundColor != y.backgroundColor ||
            x.systemType != y.systemType || x.folderItems != y.folderItems)
            return false;
    }
    return true;
}

QList<qint64> unreadOf(const QList<ChatEntity>& chats, const FolderEntity& folder) {
    QList<qint64> ids;
    QSet<qint64> seen;
    for (const ChatEntity& chat : chats) {
        if (!isAllFolder(folder) && !folder.folderItems.contains(chat.chatId)) continue;
        for (qint64 id : chat.unreadMessages)
            if (!seen.contains(id)) {
                seen.insert(id);
                ids.append(id);
            }
    }
    return ids;
}
}  // namespace

void MessengerCubit::recalculateUnreadMessagesForFolders() {
    for (FolderEntity& folder : m_state.folders)
        folder.unreadMessages = unreadOf(m_state.chats, folder);
}

void MessengerCubit::loadUnreadMessagesForFolders() {
    if (m_state.folders.isEmpty()) return;
    recalculateUnreadMessagesForFolders();
    publish();
}

void MessengerCubit::addUnreadToFolders(qint64 chatId, qint64 messageId) {
    for (FolderEntity& folder : m_state.folders) {
        if (!isAllFolder(folder) && !folder.folderItems.contains(chatId)) continue;
        if (!folder.unreadMessages.contains(messageId)) folder.unreadMessages.append(messageId);
    }
}

void MessengerCubit::removeUnreadFromFolders(qint64 chatId, const QList<qint64>& messageIds) {
    if (messageIds.isEmpty()) return;
    for (FolderEntity& folder : m_state.folders) {
        if (!isAllFolder(folder) && !folder.folderItems.contains(chatId)) continue;
        // An id belongs to one chat, so no other member still holds it.
        for (qint64 id : messageIds) folder.unreadMessages.removeOne(id);
    }
}

QCoro::Task<> MessengerCubit::loadFolders() {
    return m_foldersRun.run(m_selectedOrganizationId, [this] { return loadFolderList(); });
}

// A run for an organization left meanwhile drops what it read; the run for the organization
// selected now loads on its own, so a switch amid a load still ends with folders.
QCoro::Task<> MessengerCubit::loadFolderList() {
    QPointer<MessengerCubit> self(this);
    const auto getFolders = m_dependencies.getFolders;
    const auto addFolder = m_dependencies.addFolder;
    const auto getItems = m_dependencies.getAllFoldersItems;
    const std::optional<qint64> organization = AppConstants::selectedOrganizationId;
    const qint64 holding = m_selectedOrganizationId;
    try {
        if (organization) {
            QCoro::Task<QList<FolderEntity>> fetching = getFolders->call(*organization);
            QList<FolderEntity> folders = co_await fetching;
            if (self && self->m_selectedOrganizationId == holding) {
                const auto all = std::find_if(folders.begin(), folders.end(), isAllFolder);
                if (all == folders.end()) {
                    CreateFolderEntity request;
                    request.title = QStringLiteral("All");
                    request.backgroundColor = allFolderColor;
                    request.systemType = FolderSystemType::all;
                    QCoro::Task<FolderEntity> creating = addFolder->call(std::move(request));
                    const FolderEntity created = co_await creating;
                    folders.prepend(created);
                } else if (all != folders.begin()) {
                    const FolderEntity system = *all;
                    folders.erase(all);
                    folders.prepend(system);
                }
                // Members are read every time: added and removed ones both count as changes.
                QCoro::Task<QList<FolderItemEntity>> reading = getItems->call();
                const QList<FolderItemEntity> items = co_await reading;
                if (self && self->m_selectedOrganizationId == holding) {
                    QHash<QString, QSet<qint64>> members;
                    for (const FolderItemEntity& item : items)
                        members[item.folderUuid].insert(item.chatId);
                    for (FolderEntity& folder : folders)
                        folder.folderItems = members.value(folder.uuid);
                    MessengerState& state = self->m_state;
                    if (!sameFolders(folders, state.folders)) {
                        const bool newSet =
                            folders.size() != state.folders.size() ||
                            !std::equal(folders.cbegin(), folders.cend(), state.folders.cbegin());
                        state.folders = std::move(folders);
                        self->recalculateUnreadMessagesForFolders();
                        self->publish();
                        self->filterChatsByFolder();
                        if (newSet) {
                            co_await self->loadPinnedChats();
                            if (self) self->sortChats();
                        }
                    }
                }
            }
        }
    } catch (...) {
        inspectError(std::current_exception(), "MessengerCubit::loadFolders");
    }
    if (!self) co_return;
    self->startLoadFoldersShortPolling();
}

void MessengerCubit::startLoadFoldersShortPolling() {
    if (m_foldersPollingTimer || m_closed) return;
    m_foldersPollingTimer = new QTimer(this);
    m_foldersPollingTimer->setInterval(folderReloadMs);
    connect(m_foldersPollingTimer, &QTimer::timeout, this,
            [this] { fireAndForget(loadFolders(), "MessengerCubit::loadFolders"); });
    m_foldersPollingTimer->start();
}

QCoro::Task<> MessengerCubit::selectFolder(int index) {
    if (index == m_state.selectedFolderIndex) co_return;
    QPointer<MessengerCubit> self(this);
    m_state.selectedFolderIndex = index;
    filterChatsByFolder();
    co_await getPinnedChats();
    if (self) self->sortChats();
}

QCoro::Task<> MessengerCubit::getPinnedChats() {
    try {
        co_await fetchPinnedChats();
    } catch (...) {
        inspectError(std::current_exception(), "MessengerCubit::getPinnedChats");
    }
}

QCoro::Task<> MessengerCubit::loadPinnedChats() {
    const int index = m_state.selectedFolderIndex;
    if (m_state.folders.isEmpty() || index < 0 || index >= m_state.folders.size())
        return fetchPinnedChats();
    return m_pinsRun.run({m_selectedOrganizationId, m_state.folders.at(index).uuid},
                         [this] { return fetchPinnedChats(); });
}

// getPinnedChats with the failure left to the caller.
QCoro::Task<> MessengerCubit::fetchPinnedChats() {
    const int index = m_state.selectedFolderIndex;
    if (m_state.folders.isEmpty() || index >= m_state.folders.size()) {
        if (!m_state.pinnedChats.isEmpty()) m_chatsInOrder = false;
        m_state.pinnedChats.clear();
        publish();
        co_return;
    }
    QPointer<MessengerCubit> self(this);
    const auto getPins = m_dependencies.getPinnedChats;
    const qint64 holding = m_selectedOrganizationId;
    QCoro::Task<QList<PinnedChatEntity>> fetching = getPins->call(m_state.folders.at(index).uuid);
    QList<PinnedChatEntity> pins = co_await fetching;
    if (!self || self->m_selectedOrganizationId != holding) co_return;
    self->m_state.pinnedChats = std::move(pins);
    self->m_chatsInOrder = false;
    self->publish();
}

QCoro::Task<> MessengerCubit::addFolder(CreateFolderEntity folder) {
    QPointer<MessengerCubit> self(this);
    const auto add = m_dependencies.addFolder;
    const qint64 holding = m_selectedOrganizationId;
    m_state.isFolderSaving = true;
    publish();
    try {
        QCoro::Task<FolderEntity> creating = add->call(std::move(folder));
        const FolderEntity created = co_await creating;
        if (self && self->m_selectedOrganizationId == holding) {
            self->m_state.folders.append(created);
            self->publish();
        }
    } catch (...) {
        inspectError(std::current_exception(), "MessengerCubit::addFolder");
    }
    if (!self) co_return;
    self->m_state.isFolderSaving = false;
    self->publish();
}

QCoro::Task<> MessengerCubit::updateFolder(UpdateFolderEntity folder) {
    const bool held = std::any_of(m_state.folders.cbegin(), m_state.folders.cend(),
                                  [&](const FolderEntity& f) { return f.uuid == folder.uuid; });
    if (!held) co_return;
    QPointer<MessengerCubit> self(this);
    const auto update = m_dependencies.updateFolder;
    const qint64 holding = m_selectedOrganizationId;
    m_state.isFolderSaving = true;
    publish();
    try {
        QCoro::Task<FolderEntity> sending = update->call(folder);
        const FolderEntity changed = co_await sending;
        // Applied to the folders as they are now: members and unread ids that changed while
        // the request ran stay.
        if (self && self->m_selectedOrganizationId == holding) {
            for (FolderEntity& current : self->m_state.folders) {
                if (current.uuid != changed.uuid) continue;
                FolderEntity next = changed;
                next.folderItems = current.folderItems;
                next.unreadMessages = current.unreadMessages;
                current = std::move(next);
            }
            self->publish();
        }
    } catch (...) {
        inspectError(std::current_exception(), "MessengerCubit::updateFolder");
    }
    if (!self) co_return;
    self->m_state.isFolderSaving = false;
    self->publish();
}

QCoro::Task<> MessengerCubit::deleteFolder(FolderEntity folder) {
    if (isAllFolder(folder)) co_return;
    const bool held = std::any_of(m_state.folders.cbegin(), m_state.folders.cend(),
                                  [&](const FolderEntity& f) { return f.uuid == folder.uuid; });
    if (!held) co_return;
    QPointer<MessengerCubit> self(this);
    const auto remove = m_dependencies.deleteFolder;
    const qint64 holding = m_selectedOrganizationId;
    m_state.isFolderDeleting = true;
    publish();
    try {
        DeleteFolderEntity request;
        request.uuid = folder.uuid;
        QCoro::Task<> deleting = remove->call(std::move(request));
        co_await deleting;
        if (self && self->m_selectedOrganizationId == holding) {
            QList<FolderEntity>& folders = self->m_state.folders;
            const auto gone = std::find_if(folders.begin(), folders.end(),
                                           [&](const auto& f) { return f.uuid == folder.uuid; });
            if (gone != folders.end()) folders.erase(gone);
            self->publish();
            fireAndForget(self->selectFolder(0), "MessengerCubit::selectFolder");
        }
    } catch (...) {
        inspectError(std::current_exception(), "MessengerCubit::deleteFolder");
    }
    if (!self) co_return;
    self->m_state.isFolderDeleting = false;
    self->publish();
}

QCoro::Task<> MessengerCubit::setFoldersForChat(QList<QString> folderUuids, qint64 chatId) {
    QPointer<MessengerCubit> self(this);
    const auto set = m_dependencies.setFoldersForChat;
    const qint64 holding = m_selectedOrganizationId;
    try {
        QCoro::Task<> sending = set->call(chatId, folderUuids);
        co_await sending;
    } catch (...) {
        inspectError(std::current_exception(), "MessengerCubit::setFoldersForChat");
        co_return;
    }
    if (!self || self->m_selectedOrganizationId != holding) co_return;
    const QSet<QString> chosen(folderUuids.cbegin(), folderUuids.cend());
    for (FolderEntity& folder : self->m_state.folders) {
        if (isAllFolder(folder)) continue;
        if (chosen.contains(folder.uuid)) {
            folder.folderItems.insert(chatId);
        } else {
            folder.folderItems.remove(chatId);
        }
    }
    self->recalculateUnreadMessagesForFolders();
    self->publish();
    self->filterChatsByFolder();
}

QCoro::Task<QList<QString>> MessengerCubit::getFolderIdsForChat(qint64 chatId) {
    const auto get = m_dependencies.getFolderIdsForChat;
    QCoro::Task<QList<QString>> reading = get->call(chatId);
    co_return co_await reading;
}

QCoro::Task<> MessengerCubit::pinChat(qint64 chatId) {
    return changePin(chatId, true);
}

QCoro::Task<> MessengerCubit::unpinChat(qint64 chatId) {
    return changePin(chatId, false);
}

QCoro::Task<> MessengerCubit::changePin(qint64 chatId, bool pinned) {
    const int index = m_state.selectedFolderIndex;
    if (index < 0 || index >= m_state.folders.size()) co_return;
    QPointer<MessengerCubit> self(this);
    const auto pin = m_dependencies.pinChat;
    const auto unpin = m_dependencies.unpinChat;
    const QString folderUuid = m_state.folders.at(index).uuid;
    try {
        QCoro::Task<> sending =
            pinned ? pin->call(chatId, folderUuid) : unpin->call(chatId, folderUuid);
        co_await sending;
        if (!self) co_return;
        co_await self->fetchPinnedChats();
        if (self) self->sortChats();
    } catch (...) {
        inspectError(std::current_exception(),
                     pinned ? "MessengerCubit::pinChat" : "MessengerCubit::unpinChat");
    }
}

QCoro::Task<> MessengerCubit::reorderPinnedChats(QString folderUuid,
                                                 QList<PinnedChatOrderUpdate> updates) {
    if (updates.isEmpty()) co_return;
    QPointer<MessengerCubit> self(this);
    const auto reorder = m_dependencies.updatePinnedChatOrder;
    try {
        for (const PinnedChatOrderUpdate& update : std::as_const(updates)) {
            QCoro::Task<> sending =
                reorder->call(update.folderItemUuid, folderUuid, update.orderIndex);
            co_await sending;
        }
        if (!self) co_return;
        co_await self->fetchPinnedChats();
        if (self) self->sortChats();
    } catch (...) {
        inspectError(std::current_exception(), "MessengerCubit::reorderPinnedChats");
    }
}
