/*
 * Keeps a list model's rows in step with the chats of MessengerCubit and passes row actions back
 * to the cubits. Each state goes through onStateChanged to applyChanged, which turns the held rows
 * into the wanted list by removals, moves, inserts and in-place updates instead of a model reset.
 * When the cubit tells which chats changed, other rows already in place are skipped; that holds
 * only while the rows come from the previous cubit state, which m_rowsFollowCubit records.
 * Expansion, shown topics and pending pins are kept by chat id beside the rows.
 */
#include "features/chat_list/chat_list_model.h"

#include <QColor>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>
#include <optional>
#include <utility>

#include "core/http/http_error.h"
#include "core/utils/async_guard.h"
#include "core/views/view_helpers.h"
#include "features/chat_list/chat_sorting.h"
#include "features/chat_list/messenger_cubit.h"
#include "features/chat_list/mute_cubit.h"
#include "i18n/locale_settings.h"

namespace {
qsizetype chatIndex(const QList<ChatEntity>& chats, qint64 chatId, qsizetype from) {
    for (qsizetype i = from; i < chats.size(); ++i)
        if (chats.at(i).chatId == chatId) return i;
    return -1;
}

// Most rows come back untouched and share their texts with the row held: compare those by
// address before reading a kilobyte of preview.
bool sameText(const QString& a, const QString& b) {
    // One address does not prove one length, so the sizes are compared too.
    return a.constData() == b.constData() ? a.size() == b.size() : a == b;
}

// Covers more than the roles: members and topics are compared so that the held copy is refreshed
// even when no view value changed.
bool sameRow(const ChatEntity& a, const ChatEntity& b) {
    // The date goes with the last message id: comparing local dates costs a conversion each.
    return a.chatId == b.chatId && a.lastMessageId == b.lastMessageId && a.type == b.type &&
           a.isPinned == b.isPinned && a.isMuted == b.isMuted &&
           a.unreadMessages == b.unreadMessages &&
           sameText(a.lastMessagePreview, b.lastMessagePreview) &&
           sameText(a.displayTitle, b.displayTitle) &&
           sameText(a.lastMessageSenderName, b.lastMessageSenderName) &&
           a.avatarUrl == b.avatarUrl && a.colorString == b.colorString &&
           a.channelId == b.channelId && a.memberIds == b.memberIds && a.topics == b.topics;
}

// -1 stands for no topic list, apart from 0 for an empty one; the same values as TopicCountRole
// gives.
int topicCount(const ChatEntity& chat) {
    return chat.topics ? int(chat.topics->size()) : -1;
}

// The roles whose values differ between two versions of a chat's row; the members and the
// topics' contents are in no role.
QList<int> changedRoles(const ChatEntity& held, const ChatEntity& chat) {
    using M = ChatListModel;
    QList<int> roles;
    if (held.type != chat.type) roles << M::TypeRole << M::IsChannelRole;
    if (!sameText(held.displayTitle, chat.displayTitle))
        roles << Qt::DisplayRole << M::DisplayTitleRole;
    if (held.avatarUrl != chat.avatarUrl) roles << M::AvatarUrlRole;
    if (held.lastMessageId != chat.lastMessageId) roles << M::LastMessageIdRole;
    if (!sameText(held.lastMessagePreview, chat.lastMessagePreview))
        roles << M::LastMessagePreviewRole;
    if (held.lastMessageDate != chat.lastMessageDate)
        roles << M::LastMessageDateRole << M::LastMessageTimeRole;
    if (!sameText(held.lastMessageSenderName, chat.lastMessageSenderName))
        roles << M::LastMessageSenderNameRole;
    // Only the number is shown: unread {5} becoming {6} replaces the row but names no role.
    if (held.unreadMessages.size() != chat.unreadMessages.size()) roles << M::UnreadCountRole;
    if (held.isPinned != chat.isPinned) roles << M::IsPinnedRole;
    if (held.isMuted != chat.isMuted) roles << M::IsMutedRole;
    if (held.colorString != chat.colorString) {
        roles << M::ColorStringRole;
        if (held.backgroundColor() != chat.backgroundColor()) roles << M::BackgroundColorRole;
    }
    if (held.channelId != chat.channelId) roles << M::ChannelIdRole;
    if (held.topics.has_value() != chat.topics.has_value()) roles << M::HasTopicsRole;
    if (topicCount(held) != topicCount(chat)) roles << M::TopicCountRole;
    return roles;
}

// Searches the full chat list, not the filtered one, and returns a copy that stays valid when the
// state changes.
std::optional<ChatEntity> chatById(const MessengerCubit& messenger, qint64 chatId) {
    for (const ChatEntity& chat : messenger.state().chats)
        if (chat.chatId == chatId) return chat;
    return std::nullopt;
}
}  // namespace

void ChatListModel::replaceRow(qsizetype row, const ChatEntity& chat) {
    const QList<int> roles = changedRoles(m_rows.at(row), chat);
    m_rows[row] = chat;
    // Qt reads an empty role list as all roles changed, so a row with no visible difference must
    // send no signal.
    if (roles.isEmpty()) return;
    const QModelIndex cell = index(int(row));
    Q_EMIT dataChanged(cell, cell, roles);
}

ChatListModel::ChatListModel(MessengerCubit* cubit, QObject* parent)
    : ChatListModel(cubit, nullptr, parent) {}

ChatListModel::ChatListModel(MessengerCubit* cubit, MuteCubit* mute, QObject* parent)
    : QAbstractListModel(parent), m_cubit(cubit), m_mute(mute) {
    if (!cubit) return;
    connect(cubit, &MessengerCubit::stateChanged, this, &ChatListModel::onStateChanged);
    onStateChanged(cubit->state());
}

void ChatListModel::onStateChanged(const MessengerState& state) {
    // Going from a selected chat to none collapses every row; a state that merely stays without
    // one leaves the expanded rows alone.
    if (m_hadSelection && !state.selectedChat && !m_expanded.isEmpty()) {
        // Emptied before the signals, so that a view calling data() from one already reads false.
        const QSet<qint64> collapsed = std::exchange(m_expanded, {});
        for (qsizetype row = 0; row < m_rows.size(); ++row) {
            if (!collapsed.contains(m_rows.at(row).chatId)) continue;
            const QModelIndex changed = index(int(row));
            Q_EMIT dataChanged(changed, changed, {ExpandedRole});
        }
    }
    m_hadSelection = state.selectedChat.has_value();
    const std::optional<QList<qint64>>* told = m_cubit ? &m_cubit->changedChatIds() : nullptr;
    // Null means any row may differ; a list, even an empty one, names the chats that may. The list
    // describes the step from the previous cubit state, so it is used only when the rows hold that
    // state.
    const QList<qint64>* changed = m_rowsFollowCubit && told && *told ? &**told : nullptr;
    // A ready filtered list goes first, then a filter given as ids, then the whole list.
    if (state.filteredChats) {
        applyChanged(*state.filteredChats, changed);
    } else if (state.filteredChatIds) {
        applyChanged(state.visibleChats(), changed);
    } else {
        applyChanged(state.chats, changed);
    }
    m_rowsFollowCubit = true;
}

qsizetype ChatListModel::findRow(qint64 chatId, qsizetype from) const {
    for (qsizetype row = from; row < m_rows.size(); ++row)
        if (m_rows.at(row).chatId == chatId) return row;
    return -1;
}

void ChatListModel::apply(const QList<ChatEntity>& chats) {
    applyChanged(chats, nullptr);
    // These rows did not come through onStateChanged, so the next state needs a full comparison.
    m_rowsFollowCubit = false;
}

void ChatListModel::removeMissing(const QList<ChatEntity>& chats, const QList<qint64>* changed) {
    // Told which chats changed, only those can be missing: the others are not looked up.
    QSet<qint64> wanted;
    if (changed) {
        for (qint64 id : *changed)
            if (chatIndex(chats, id, 0) < 0) wanted.insert(id);
        if (wanted.isEmpty()) return;
    } else {
        wanted.reserve(chats.size());
        for (const ChatEntity& chat : chats) wanted.insert(chat.chatId);
    }
    const auto missing = [&](qsizetype row) {
        // The set holds gone ids when changed is given and staying ids otherwise; comparing with
        // bool(changed) turns both into "this row must go".
        return wanted.contains(m_rows.at(row).chatId) == bool(changed);
    };
    // From the end, so removals do not shift rows still to be tested, and each run goes in one
    // step: rows A to E without B, C and E are removed as 4 to 4, then 1 to 2.
    for (qsizetype row = m_rows.size() - 1; row >= 0; --row) {
        if (!missing(row)) continue;
        qsizetype first = row;
        while (first > 0 && missing(first - 1)) --first;
        beginRemoveRows(QModelIndex(), int(first), int(row));
        m_rows.remove(first, row - first + 1);
        endRemoveRows();
        row = first;
    }
}

void ChatListModel::applyChanged(const QList<ChatEntity>& chats, const QList<qint64>* changed) {
    // The same list as before (a publish that changed other fields): nothing to do.
    if (chats.isSharedWith(m_rows) && chats.size() == m_rows.size()) return;
    // No chat changed and the sizes match. With other sizes the work goes on, as the wanted list
    // differs although no chat does.
    if (changed && changed->isEmpty() && chats.size() == m_rows.size()) return;
    const qsizetype before = m_rows.size();
    removeMissing(chats, changed);
    const auto mayDiffer = [changed](qint64 chatId) {
        return !changed || changed->contains(chatId);
    };

    // After each pass rows 0 to target match the new list in order and id, so searches start at
    // target + 1.
    for (qsizetype target = 0; target < chats.size(); ++target) {
        const ChatEntity& chat = chats.at(target);
        if (changed && target < m_rows.size() && m_rows.at(target).chatId != chat.chatId &&
            mayDiffer(m_rows.at(target).chatId)) {
            // A changed chat that moved down: one move, not one per chat it passed.
            const qsizetype to = chatIndex(chats, m_rows.at(target).chatId, target + 1);
            // A place past the end of the rows means chats before it are still to be inserted;
            // such a move is left to the later steps.
            if (to > target && to < m_rows.size()) {
                // Qt counts the destination before the row is taken out, hence to + 1. With A, B,
                // C becoming B, C, A, row 0 moves to destination 3 and lands at 2, in place of two
                // upward moves.
                beginMoveRows(QModelIndex(), int(target), int(target), QModelIndex(), int(to + 1));
                moveChat(m_rows, target, to);
                endMoveRows();
            }
        }
        if (target < m_rows.size() && m_rows.at(target).chatId == chat.chatId) {
            // A row in its place is compared only if it may differ, which spares the others a full
            // comparison when the changes are told.
            if (mayDiffer(chat.chatId) && !sameRow(m_rows.at(target), chat))
                replaceRow(target, chat);
            continue;
        }
        const qsizetype found = findRow(chat.chatId, target + 1);
        if (found < 0) {
            beginInsertRows(QModelIndex(), int(target), int(target));
            m_rows.insert(target, chat);
            endInsertRows();
            continue;
        }
        // Upward the destination is the target itself: C in A, B, C moves from 2 to 0.
        beginMoveRows(QModelIndex(), int(found), int(found), QModelIndex(), int(target));
        moveChat(m_rows, found, target);
        endMoveRows();
        // dataChanged must name the row's new place, so the replacement follows the move.
        if (!sameRow(m_rows.at(target), chat)) replaceRow(target, chat);
    }
    // Rows left behind the wanted ones are repeated ids the new list holds once.
    if (m_rows.size() > chats.size()) {
        // Rows A, A against a new list of A leave row 1 over.
        beginRemoveRows(QModelIndex(), int(chats.size()), int(m_rows.size() - 1));
        m_rows.resize(chats.size());
        endRemoveRows();
    }
    // Sent once, after the rows are final, and only when the net size changed: one removal and one
    // insertion send nothing.
    if (m_rows.size() != before) Q_EMIT countChanged();
}

int ChatListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ChatListModel::data(const QModelIndex& index, int role) const {
    // Stale or child indexes get an empty value; past this check the row is within m_rows.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ChatEntity& chat = m_rows.at(index.row());
    switch (role) {
        case Qt::DisplayRole:
        case DisplayTitleRole:
            return chat.displayTitle;
        case ChatIdRole:
            return chat.chatId;
        case TypeRole:
            return int(chat.type);
        case AvatarUrlRole:
            return chat.avatarUrl.value_or(QString());
        case LastMessageIdRole:
            return chat.lastMessageId;
        case LastMessagePreviewRole:
            return chat.lastMessagePreview;
        case LastMessageDateRole:
            // The state holds the instant; the view gets local time.
            return chat.lastMessageDate.toLocalTime();
        case LastMessageSenderNameRole:
            return chat.lastMessageSenderName;
        case UnreadCountRole:
            return int(chat.unreadMessages.size());
        case IsPinnedRole:
            return chat.isPinned;
        case IsMutedRole:
            return chat.isMuted;
        case ColorStringRole:
            return chat.colorString.value_or(QString());
        case ChannelIdRole:
            return chat.channelId ? QVariant(*chat.channelId) : QVariant();
        case HasTopicsRole:
            return chat.topics.has_value();
        case IsChannelRole:
            return chat.type == ChatType::channel;
        case LastMessageTimeRole:
            return chat.lastMessageDate.isValid()
                       ? chat.lastMessageDate.toLocalTime().toString(QStringLiteral("HH:mm"))
                       : QString();
        case BackgroundColorRole: {
            const std::optional<quint32> color = chat.backgroundColor();
            // fromRgba keeps the alpha byte, which the plain QRgb constructor drops; 0xFF336699
            // gives "#ff336699".
            return color ? QColor::fromRgba(*color).name(QColor::HexArgb) : QString();
        }
        case ExpandedRole:
            return m_expanded.contains(chat.chatId);
        case AllTopicsShownRole:
            return m_allTopicsShown.contains(chat.chatId);
        case TopicCountRole:
            return chat.topics ? int(chat.topics->size()) : -1;
        case PinPendingRole:
            return m_pinToggles.value(chat.chatId) > 0;
        default:
            return {};
    }
}

QHash<int, QByteArray> ChatListModel::roleNames() const {
    return {{ChatIdRole, "chatId"},
            {TypeRole, "type"},
            {DisplayTitleRole, "displayTitle"},
            {AvatarUrlRole, "avatarUrl"},
            {LastMessageIdRole, "lastMessageId"},
            {LastMessagePreviewRole, "lastMessagePreview"},
            {LastMessageDateRole, "lastMessageDate"},
            {LastMessageSenderNameRole, "lastMessageSenderName"},
            {UnreadCountRole, "unreadCount"},
            {IsPinnedRole, "isPinned"},
            {IsMutedRole, "isMuted"},
            {ColorStringRole, "colorString"},
            {ChannelIdRole, "channelId"},
            {HasTopicsRole, "hasTopics"},
            {IsChannelRole, "isChannel"},
            {LastMessageTimeRole, "lastMessageTime"},
            {BackgroundColorRole, "backgroundColor"},
            {ExpandedRole, "expanded"},
            {AllTopicsShownRole, "allTopicsShown"},
            {TopicCountRole, "topicCount"},
            {PinPendingRole, "pinPending"}};
}

void ChatListModel::setExpanded(qint64 chatId, bool expanded) {
    setMark(m_expanded, chatId, expanded, ExpandedRole);
}

void ChatListModel::setAllTopicsShown(qint64 chatId, bool shown) {
    setMark(m_allTopicsShown, chatId, shown, AllTopicsShownRole);
}

// Marks go by chat id, not by row: moves do not disturb them, and a chat without a row keeps its
// mark until it shows again.
void ChatListModel::setMark(QSet<qint64>& marks, qint64 chatId, bool on, int role) {
    if (marks.contains(chatId) == on) return;
    if (on)
        marks.insert(chatId);
    else
        marks.remove(chatId);
    const qsizetype row = findRow(chatId, 0);
    if (row < 0) return;
    const QModelIndex changed = index(int(row));
    Q_EMIT dataChanged(changed, changed, {role});
}

// The rows' operations.

void ChatListModel::selectTopic(qint64 chatId, const QString& topicName) {
    if (!m_cubit) return;
    const std::optional<ChatEntity> chat = chatById(*m_cubit, chatId);
    if (chat) m_cubit->selectChat(*chat, topicName);
}

void ChatListModel::loadTopics(qint64 channelId) {
    if (m_cubit) fireAndForget(m_cubit->loadTopics(channelId), "chat row: load topics");
}

void ChatListModel::getChannelTopics(qint64 channelId) {
    if (!m_cubit) return;
    // The lambda captures nothing: captures would die with the temporary lambda while the
    // coroutine is suspended, whereas parameters are copied into the coroutine. The signal follows
    // a failed load as well, so it marks the end of loading, not its success.
    [](QPointer<ChatListModel> self, QCoro::Task<> loading, qint64 channelId) -> QCoro::Task<> {
        try {
            co_await loading;
        } catch (...) {
            inspectError(std::current_exception(), "chat row: channel topics");
        }
        if (self) Q_EMIT self->channelTopicsLoaded(channelId);
    }(this, m_cubit->getChannelTopics(channelId), channelId);
}

void ChatListModel::setPinned(qint64 chatId, bool pinned) {
    if (m_cubit) fireAndForget(pin(chatId, pinned), "chat row: pin");
}

QCoro::Task<> ChatListModel::pin(qint64 chatId, bool pinned) {
    QPointer<ChatListModel> self(this);
    changePinToggles(chatId, 1);
    // The toggle is counted before the request starts, and the guard takes it back however the
    // coroutine ends, also by an exception.
    const auto done = qScopeGuard([self, chatId] {
        if (self) self->changePinToggles(chatId, -1);
    });
    QCoro::Task<> changing = pinned ? m_cubit->pinChat(chatId) : m_cubit->unpinChat(chatId);
    co_await changing;
}

void ChatListModel::changePinToggles(qint64 chatId, int by) {
    // Counts overlapping toggles: two requests go 1, 2, 1, 0, and the role is signalled only at
    // the first and the last change. An entry at 0 is removed, keeping the map to chats with
    // requests under way.
    const bool before = m_pinToggles.value(chatId) > 0;
    const int count = m_pinToggles.value(chatId) + by;
    if (count > 0)
        m_pinToggles.insert(chatId, count);
    else
        m_pinToggles.remove(chatId);
    if (before == (count > 0)) return;
    const qsizetype row = findRow(chatId, 0);
    if (row < 0) return;
    const QModelIndex changed = index(int(row));
    Q_EMIT dataChanged(changed, changed, {PinPendingRole});
}

void ChatListModel::readAllMessages(qint64 chatId, const QVariant& topicName) {
    if (!m_cubit) return;
    // Undefined or null from QML leaves the topic unset; any other value is passed on as text, an
    // empty one too.
    std::optional<QString> topic;
    if (topicName.isValid() && !topicName.isNull()) topic = topicName.toString();
    fireAndForget(m_cubit->readAllMessages(chatId, topic), "chat row: read all");
}

void ChatListModel::setChannelMuted(qint64 chatId, bool muted) {
    if (!m_mute || !m_cubit) return;
    std::optional<ChatEntity> chat = chatById(*m_cubit, chatId);
    if (chat) fireAndForget(muteChannel(std::move(*chat), muted), "chat row: mute");
}

// An HTTP failure ends here as a failed signal, if the model still lives; other exceptions pass on
// through the task.
QCoro::Task<> ChatListModel::muteChannel(ChatEntity chat, bool muted) {
    QPointer<ChatListModel> self(this);
    try {
        QCoro::Task<> sending =
            muted ? m_mute->muteChannel(std::move(chat)) : m_mute->unmuteChannel(std::move(chat));
        co_await sending;
    } catch (const HttpError&) {
        if (self) Q_EMIT self->failed(errorSnackBarText(std::current_exception(), t()));
    }
}

bool ChatListModel::hasChat(qint64 chatId) const {
    return m_cubit && chatById(*m_cubit, chatId).has_value();
}

bool ChatListModel::hasTopic(qint64 chatId, const QString& topicName) const {
    if (!m_cubit) return false;
    const std::optional<ChatEntity> chat = chatById(*m_cubit, chatId);
    if (!chat || !chat->topics) return false;
    return std::any_of(chat->topics->cbegin(), chat->topics->cend(),
                       [&topicName](const TopicEntity& t) { return t.topicName == topicName; });
}

bool ChatListModel::isTopicMuted(qint64 chatId, const QString& topicName) const {
    if (!m_cubit) return false;
    const std::optional<ChatEntity> chat = chatById(*m_cubit, chatId);
    if (!chat || !chat->topics) return false;
    for (const TopicEntity& topic : *chat->topics)
        if (topic.topicName == topicName)
            return topic.visibilityPolicy == TopicVisibilityPolicy::muted;
    return false;
}

void ChatListModel::setTopicMuted(qint64 channelId, const QString& topicName, bool muted) {
    if (m_mute) fireAndForget(muteTopic(channelId, topicName, muted), "topic row: mute");
}

// Mute and unmute report an HTTP failure differently: unmute puts the text in topicMuteFinished,
// mute sends failed first and then topicMuteFinished with an empty text.
QCoro::Task<> ChatListModel::muteTopic(qint64 channelId, QString topicName, bool muted) {
    QPointer<ChatListModel> self(this);
    QString failure;
    std::exception_ptr other;
    try {
        QCoro::Task<> sending = muted ? m_mute->muteTopic(channelId, topicName)
                                      : m_mute->unmuteTopic(channelId, topicName);
        co_await sending;
    } catch (const HttpError&) {
        const QString text = errorSnackBarText(std::current_exception(), t());
        if (!muted)
            failure = text;
        else if (self)
            Q_EMIT self->failed(text);
    } catch (...) {
        // Held back so that topicMuteFinished is sent before the exception goes on to the task;
        // rethrown here, it would skip the signal.
        other = std::current_exception();
    }
    if (self) Q_EMIT self->topicMuteFinished(channelId, topicName, failure);
    if (other) std::rethrow_exception(other);
}
