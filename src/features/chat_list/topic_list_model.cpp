/*
 * Mirrors one channel chat of the messenger's state as list rows. Setting the cubit, chat id,
 * limit or placeholder style, and each state change of the cubit, builds a full row list in
 * onStateChanged; apply then compares it with the rows held and either resets the model or reports
 * the single rows that differ. Rows hold copies of the topics, so data() never reaches back into
 * the state.
 */
#include "features/chat_list/topic_list_model.h"

#include <algorithm>

#include "features/chat_list/messenger_cubit.h"

namespace {
constexpr int kPlaceholders = 4;

// Covers the topic fields that data() reads. A role that reads another field needs it here too, or
// its change is neither stored nor announced.
bool sameTopicRow(const TopicEntity& a, const TopicEntity& b) {
    return a.topicName == b.topicName && a.maxId == b.maxId &&
           a.lastMessageSenderName == b.lastMessageSenderName &&
           a.lastMessagePreview == b.lastMessagePreview &&
           a.visibilityPolicy == b.visibilityPolicy && a.unreadMessages == b.unreadMessages;
}
}  // namespace

TopicListModel::TopicListModel(QObject* parent) : QAbstractListModel(parent) {}

void TopicListModel::setCubit(MessengerCubit* cubit) {
    if (m_cubit == cubit) return;
    QObject::disconnect(m_connection);
    m_cubit = cubit;
    // The old connection was cut above, so a replaced cubit can no longer write rows; a null cubit
    // leaves the model unconnected.
    if (cubit)
        m_connection =
            connect(cubit, &MessengerCubit::stateChanged, this, &TopicListModel::onStateChanged);
    Q_EMIT cubitChanged();
    refresh();
}

void TopicListModel::setChatId(qint64 chatId) {
    if (m_chatId == chatId) return;
    m_chatId = chatId;
    Q_EMIT chatIdChanged();
    refresh();
}

void TopicListModel::setLimit(int limit) {
    if (m_limit == limit) return;
    m_limit = limit;
    Q_EMIT limitChanged();
    refresh();
}

void TopicListModel::setDistinctPlaceholders(bool distinct) {
    if (m_distinctPlaceholders == distinct) return;
    m_distinctPlaceholders = distinct;
    Q_EMIT limitChanged();
    refresh();
}

void TopicListModel::refresh() {
    // Without a cubit nothing is rebuilt, so the chat id and limit may be set in any order before
    // it.
    if (m_cubit) onStateChanged(m_cubit->state());
}

QList<TopicEntity> TopicListModel::sortedTopics(const QList<TopicEntity>& topics) {
    QList<TopicEntity> sorted = topics;
    // Stable, so topics with equal maxId keep the order they have in the state.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const TopicEntity& a, const TopicEntity& b) { return a.maxId > b.maxId; });
    return sorted;
}

void TopicListModel::onStateChanged(const MessengerState& state) {
    const ChatEntity* chat = nullptr;
    for (const ChatEntity& candidate : state.chats) {
        if (candidate.chatId == m_chatId) {
            chat = &candidate;
            break;
        }
    }
    QList<Row> rows;
    const bool loaded = chat && chat->topics.has_value();
    if (!loaded) {
        for (int i = 0; i < kPlaceholders; ++i) {
            Row row;
            row.topic = TopicEntity::fake(m_distinctPlaceholders ? i : 0);
            row.placeholder = true;
            rows.append(row);
        }
    } else {
        const QList<TopicEntity> sorted = sortedTopics(*chat->topics);
        const bool thisChat = state.selectedChat && state.selectedChat->chatId == m_chatId;
        // With 10 topics a limit of 3 shows 3, a limit of 20 shows 10 and -1 shows 10; 0 shows
        // none.
        const qsizetype shown =
            m_limit < 0 ? sorted.size() : std::min<qsizetype>(m_limit, sorted.size());
        for (qsizetype i = 0; i < shown; ++i) {
            Row row;
            row.topic = sorted.at(i);
            // An unset selectedTopic equals no name, so with the channel itself open no row is
            // selected.
            row.selected = thisChat && state.selectedTopic == row.topic.topicName;
            rows.append(row);
        }
    }
    const int total = loaded ? int(chat->topics->size()) : 0;
    const bool countsChanged = loaded != m_loaded || total != m_total;
    // Stored before apply, so that views reacting to its signals already read the new loaded and
    // total.
    m_loaded = loaded;
    m_total = total;
    apply(std::move(rows));
    if (countsChanged) Q_EMIT countChanged();
}

void TopicListModel::apply(QList<Row> rows) {
    // Rows are matched by position and topic name. Going from a, b to b, a resets the model, while
    // a new preview in a only emits dataChanged for its row.
    bool sameOrder = rows.size() == m_rows.size();
    for (qsizetype i = 0; sameOrder && i < rows.size(); ++i)
        sameOrder = rows.at(i).topic.topicName == m_rows.at(i).topic.topicName &&
                    rows.at(i).placeholder == m_rows.at(i).placeholder;
    if (!sameOrder) {
        const qsizetype before = m_rows.size();
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
        // The caller watches only loaded and total; raising the limit from 3 to 5 with 10 topics
        // changes neither, yet count changes.
        if (before != m_rows.size()) Q_EMIT countChanged();
        return;
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const Row& now = rows.at(i);
        const Row& was = m_rows.at(i);
        if (sameTopicRow(now.topic, was.topic) && now.selected == was.selected) continue;
        m_rows[i] = now;
        const QModelIndex changed = index(int(i));
        Q_EMIT dataChanged(changed, changed);
    }
}

int TopicListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant TopicListModel::data(const QModelIndex& index, int role) const {
    // An index of another model or past the last row gives an empty value, which keeps the at()
    // below in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row& row = m_rows.at(index.row());
    const TopicEntity& topic = row.topic;
    switch (role) {
        case Qt::DisplayRole:
        case TopicNameRole:
            return topic.topicName;
        case MaxIdRole:
            return topic.maxId;
        case LastMessageSenderNameRole:
            return topic.lastMessageSenderName;
        case LastMessagePreviewRole:
            return topic.lastMessagePreview;
        case UnreadCountRole:
            return int(topic.unreadMessages.size());
        case IsMutedRole:
            return topic.visibilityPolicy == TopicVisibilityPolicy::muted;
        case FirstUnreadMessageIdRole:
            return topic.oldestUnreadMessageId().value_or(-1);
        case SelectedRole:
            return row.selected;
        case PlaceholderRole:
            return row.placeholder;
        default:
            return {};
    }
}

QHash<int, QByteArray> TopicListModel::roleNames() const {
    return {{TopicNameRole, "topicName"},
            {MaxIdRole, "maxId"},
            {LastMessageSenderNameRole, "lastMessageSenderName"},
            {LastMessagePreviewRole, "lastMessagePreview"},
            {UnreadCountRole, "unreadCount"},
            {IsMutedRole, "isMuted"},
            {FirstUnreadMessageIdRole, "firstUnreadMessageId"},
            {SelectedRole, "selected"},
            {PlaceholderRole, "placeholder"}};
}

MessengerCubit* TopicListModel::cubit() const {
    return m_cubit;
}
