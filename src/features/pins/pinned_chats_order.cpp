#include "features/pins/pinned_chats_order.h"

#include <QColor>
#include <QHash>
#include <QVariantMap>

#include <algorithm>

#include "features/chat_list/chat_sorting.h"
#include "features/chat_list/messenger_cubit.h"

QList<ChatEntity> pinnedChatsForEdit(const QList<ChatEntity>& shown,
                                     const QList<PinnedChatEntity>& pins) {
    QList<ChatEntity> out;
    if (pins.isEmpty()) {
        for (const ChatEntity& chat : shown)
            if (chat.isPinned) out.append(chat);
        return out;
    }
    QHash<qint64, PinnedChatEntity> byChat;
    for (const PinnedChatEntity& pin : pins) byChat.insert(pin.chatId, pin);
    for (const ChatEntity& chat : shown)
        if (byChat.contains(chat.chatId)) out.append(chat);
    std::stable_sort(out.begin(), out.end(), [&byChat](const ChatEntity& a, const ChatEntity& b) {
        return comparePinnedMeta(byChat.value(a.chatId), byChat.value(b.chatId)) < 0;
    });
    return out;
}

QList<ChatEntity> reorderedChats(QList<ChatEntity> chats, int oldIndex, int newIndex) {
    if (oldIndex < 0 || oldIndex >= chats.size()) return chats;
    if (newIndex > oldIndex) --newIndex;
    newIndex = std::clamp(newIndex, 0, int(chats.size()) - 1);
    const ChatEntity moved = chats.takeAt(oldIndex);
    chats.insert(newIndex, moved);
    return chats;
}

QList<PinnedChatOrderUpdate> buildPinnedOrderUpdates(const QList<ChatEntity>& order,
                                                     const QList<PinnedChatEntity>& pins) {
    QList<PinnedChatOrderUpdate> updates;
    if (order.isEmpty() || pins.isEmpty()) return updates;
    QHash<qint64, PinnedChatEntity> byChat;
    for (const PinnedChatEntity& pin : pins) byChat.insert(pin.chatId, pin);
    for (qsizetype position = 0; position < order.size(); ++position) {
        const auto found = byChat.constFind(order.at(position).chatId);
        if (found == byChat.cend()) continue;
        PinnedChatOrderUpdate update;
        update.folderItemUuid = found->folderItemUuid;
        update.orderIndex = position;
        updates.append(update);
    }
    return updates;
}

PinnedChatsOrderModel::PinnedChatsOrderModel(QObject* parent) : QAbstractListModel(parent) {}

void PinnedChatsOrderModel::setCubit(MessengerCubit* cubit) {
    if (m_cubit == cubit) return;
    QObject::disconnect(m_connection);
    m_cubit = cubit;
    if (cubit) {
        m_connection = connect(cubit, &MessengerCubit::stateChanged, this,
                               &PinnedChatsOrderModel::onStateChanged);
        onStateChanged(cubit->state());
    }
    Q_EMIT cubitChanged();
}

void PinnedChatsOrderModel::onStateChanged(const MessengerState& state) {
    std::optional<QString> folderUuid;
    if (state.selectedFolderIndex >= 0 && state.selectedFolderIndex < state.folders.size())
        folderUuid = state.folders.at(state.selectedFolderIndex).uuid;
    if (m_seenFolder && folderUuid != m_folderUuid) m_localOrder.reset();
    m_seenFolder = true;
    m_folderUuid = folderUuid;
    m_pins = state.pinnedChats;
    show(m_localOrder ? *m_localOrder : pinnedChatsForEdit(state.visibleChats(), m_pins));
}

void PinnedChatsOrderModel::show(const QList<ChatEntity>& chats) {
    const qsizetype before = m_rows.size();
    bool sameIds = chats.size() == m_rows.size();
    for (qsizetype i = 0; sameIds && i < chats.size(); ++i)
        sameIds = chats.at(i).chatId == m_rows.at(i).chatId;
    if (sameIds) {
        for (qsizetype i = 0; i < chats.size(); ++i) {
            if (chats.at(i) == m_rows.at(i)) continue;
            m_rows[i] = chats.at(i);
            Q_EMIT dataChanged(index(int(i)), index(int(i)));
        }
        return;
    }
    // The editing list is a handful of pinned rows, rebuilt only when its order changes.
    beginResetModel();
    m_rows = chats;
    endResetModel();
    if (before != m_rows.size()) Q_EMIT countChanged();
}

void PinnedChatsOrderModel::move(int oldIndex, int newIndex) {
    if (oldIndex < 0 || oldIndex >= m_rows.size()) return;
    const QList<ChatEntity> order = reorderedChats(m_rows, oldIndex, newIndex);
    const int target = int(order.indexOf(m_rows.at(oldIndex)));
    if (target != oldIndex) {
        beginMoveRows(QModelIndex(), oldIndex, oldIndex, QModelIndex(),
                      target > oldIndex ? target + 1 : target);
        m_rows = order;
        endMoveRows();
    }
    m_localOrder = order;
    QVariantList updates;
    for (const PinnedChatOrderUpdate& update : buildPinnedOrderUpdates(order, m_pins)) {
        QVariantMap map;
        map.insert(QStringLiteral("uuid"), update.folderItemUuid);
        map.insert(QStringLiteral("orderIndex"), update.orderIndex);
        updates.append(map);
    }
    Q_EMIT orderChanged(updates);
}

int PinnedChatsOrderModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant PinnedChatsOrderModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ChatEntity& chat = m_rows.at(index.row());
    switch (role) {
        case Qt::DisplayRole:
        case DisplayTitleRole:
            return chat.displayTitle;
        case ChatIdRole:
            return chat.chatId;
        case AvatarUrlRole:
            return chat.avatarUrl.value_or(QString());
        case BackgroundColorRole: {
            const std::optional<quint32> color = chat.backgroundColor();
            return color ? QColor::fromRgba(*color).name(QColor::HexArgb) : QString();
        }
        case IsChannelRole:
            return chat.type == ChatType::channel;
        case LastMessageIdRole:
            return chat.lastMessageId;
        case LastMessagePreviewRole:
            return chat.lastMessagePreview;
        case LastMessageSenderNameRole:
            return chat.lastMessageSenderName;
        default:
            return {};
    }
}

QHash<int, QByteArray> PinnedChatsOrderModel::roleNames() const {
    return {{ChatIdRole, "chatId"},
            {DisplayTitleRole, "displayTitle"},
            {AvatarUrlRole, "avatarUrl"},
            {BackgroundColorRole, "backgroundColor"},
            {IsChannelRole, "isChannel"},
            {LastMessageIdRole, "lastMessageId"},
            {LastMessagePreviewRole, "lastMessagePreview"},
            {LastMessageSenderNameRole, "lastMessageSenderName"}};
}

MessengerCubit* PinnedChatsOrderModel::cubit() const {
    return m_cubit;
}
