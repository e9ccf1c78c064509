/*
 * Presents a list kept in ascending id order as rows in the reverse order, working directly on the
 * state holder's list through a reference. Lookups and edits find their place with lowerBound,
 * which relies on that order, and turn list places into rows by counting from the end. Each
 * insertion or removal is announced to the view before the list changes and closed after it, with
 * countChanged last. merge also hands the bodies it took in to MessageRendering.
 */
#include "features/chat/conversation_messages_model.h"

#include <QVariantMap>

#include "core/views/message/html_budget.h"
#include "core/views/message/message_rendering.h"

#include <algorithm>
#include <limits>

ConversationMessagesModel::ConversationMessagesModel(QList<MessageEntity>& messages,
                                                     QObject* parent)
    : QAbstractListModel(parent), m_messages(messages) {}

int ConversationMessagesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

namespace {
QVariantList reactionsOf(const MessageEntity& message) {
    QVariantList list;
    const AggregatedReactions reactions = message.aggregatedReactions();
    for (const ReactionDetails& reaction : reactions) {
        QVariantList users;
        // Ids go to QML as double, the number type of JavaScript, which holds whole numbers
        // exactly up to 2^53.
        for (qint64 user : reaction.userIds) users.append(double(user));
        list.append(QVariantMap{{QStringLiteral("emojiName"), reaction.name},
                                {QStringLiteral("emojiCode"), reaction.code},
                                {QStringLiteral("count"), reaction.count},
                                {QStringLiteral("userIds"), users}});
    }
    return list;
}
}  // namespace

QVariant ConversationMessagesModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // Row 0 is the last list entry: with 5 messages held, row 1 reads place 3. checkIndex above
    // has already ruled out rows outside the list.
    const MessageEntity& m = m_messages.at(m_messages.size() - 1 - index.row());
    switch (role) {
        case IdRole:
            return double(m.id);
        case SenderIdRole:
            return double(m.senderId);
        case SenderFullNameRole:
            return m.senderFullName;
        case AvatarUrlRole:
            return m.avatarUrl.value_or(QString());
        case ContentRole: {
            // A body over what can be shown is shown by its first part alone (its text, bounded,
            // and a notice): the rows get no more of it than that, however large it is.
            const QByteArray& bytes = m.content.utf8();
            // The cut keeps one byte more than kMaxBytes, so the shortened body still counts as
            // over the limit. The cut may fall inside a character; fromUtf8 then puts a
            // replacement character there.
            if (bytes.size() > HtmlBudget::kMaxBytes)
                return QString::fromUtf8(bytes.first(HtmlBudget::kMaxBytes + 1));
            return m.content.toString();
        }
        case TimestampRole:
            return double(m.timestamp);
        case IsMeMessageRole:
            return m.isMeAction;
        case IsChannelMessageRole:
            return m.type == MessageType::stream;
        case StreamIdRole:
            return double(m.streamId.value_or(-1));
        case SubjectRole:
            return m.subject;
        case FlagsRole:
            return m.flags.value_or(QStringList());
        case IsUnreadRole:
            return m.isUnread();
        case IsStarredRole:
            return m.flags && m.flags->contains(QStringLiteral("starred"));
        case ReactionsRole:
            return reactionsOf(m);
        default:
            return {};
    }
}

QHash<int, QByteArray> ConversationMessagesModel::roleNames() const {
    return {{IdRole, "messageId"},
            {SenderIdRole, "senderId"},
            {SenderFullNameRole, "senderFullName"},
            {AvatarUrlRole, "avatarUrl"},
            {ContentRole, "content"},
            {TimestampRole, "timestamp"},
            {IsMeMessageRole, "isMeMessage"},
            {IsChannelMessageRole, "isChannelMessage"},
            {StreamIdRole, "streamId"},
            {SubjectRole, "subject"},
            {FlagsRole, "flags"},
            {IsUnreadRole, "isUnread"},
            {IsStarredRole, "isStarred"},
            {ReactionsRole, "reactions"}};
}

// Gives the place of the first message whose id is not below the given one, or the list's size
// when there is none. That is also where a message with this id has to go in to keep the order.
qsizetype ConversationMessagesModel::lowerBound(qint64 id) const {
    const auto it = std::lower_bound(
        m_messages.cbegin(), m_messages.cend(), id,
        [](const MessageEntity& message, qint64 value) { return message.id < value; });
    return it - m_messages.cbegin();
}

qsizetype ConversationMessagesModel::indexOf(qint64 id) const {
    const qsizetype at = lowerBound(id);
    return at < m_messages.size() && m_messages.at(at).id == id ? at : -1;
}

// The pointer leads into the list itself, so it must not be kept across an insertion or a removal.
const MessageEntity* ConversationMessagesModel::find(qint64 id) const {
    const qsizetype at = indexOf(id);
    return at < 0 ? nullptr : &m_messages.at(at);
}

int ConversationMessagesModel::rowOf(double id) const {
    const qsizetype at = indexOf(qint64(id));
    return at < 0 ? -1 : rowAt(at);
}

void ConversationMessagesModel::clear() {
    // An empty list has no rows to announce: the range would be 0 to -1, which beginRemoveRows
    // does not accept.
    if (m_messages.isEmpty()) return;
    beginRemoveRows({}, 0, count() - 1);
    m_messages.clear();
    endRemoveRows();
    Q_EMIT countChanged();
}

qsizetype ConversationMessagesModel::merge(QList<MessageEntity> messages, bool replaceHeld) {
    // The walk below needs ascending ids. The sort is stable, so among repeated ids the answer's
    // order decides: a new message keeps its first copy, while a held one, with replaceHeld, ends
    // up with the last.
    std::stable_sort(messages.begin(), messages.end(),
                     [](const MessageEntity& a, const MessageEntity& b) { return a.id < b.id; });
    qsizetype added = 0;
    // The bodies that are new here get rendered ahead, off the GUI thread.
    QList<QPair<qint64, QString>> bodies;
    qsizetype i = 0;
    while (i < messages.size()) {
        // Looked up anew on each pass, because the runs inserted before have moved the places.
        const qsizetype at = lowerBound(messages.at(i).id);
        if (at < m_messages.size() && m_messages.at(at).id == messages.at(i).id) {
            if (replaceHeld) {
                // The id and the body have to be read before the next line moves the message away.
                bodies.append({messages.at(i).id, messages.at(i).content.toString()});
                m_messages[at] = std::move(messages[i]);
                const QModelIndex row = index(rowAt(at));
                // Without a list of roles, dataChanged tells the view that all of them may have
                // changed.
                Q_EMIT dataChanged(row, row);
            }
            ++i;
            continue;
        }
        // The run that goes in before the held message at `at` (ids repeated in the answer
        // count once).
        const qint64 bound =
            at < m_messages.size() ? m_messages.at(at).id : std::numeric_limits<qint64>::max();
        QList<MessageEntity> run;
        run.append(std::move(messages[i]));
        qsizetype j = i + 1;
        // The run ends at the first id that reaches the held message's. With 10 and 20 held, an
        // answer of 12, 15 and 25 makes two runs: 12 and 15, then 25.
        for (; j < messages.size() && messages.at(j).id < bound; ++j) {
            if (messages.at(j).id != run.constLast().id) run.append(std::move(messages[j]));
        }
        for (const MessageEntity& message : run)
            bodies.append({message.id, message.content.toString()});
        // The row is counted with the size before the insertion. With 10, 20 and 30 held, 12 and
        // 15 go in at place 1, so they take rows 2 and 3, behind 30 and 20.
        const int first = int(m_messages.size() - at);
        beginInsertRows({}, first, first + int(run.size()) - 1);
        // Making room for the whole run first shifts the later messages once, not once per
        // message. The blank entries are filled before endInsertRows, so the view is not told of
        // them.
        m_messages.insert(at, run.size(), MessageEntity());
        std::move(run.begin(), run.end(), m_messages.begin() + at);
        endInsertRows();
        added += run.size();
        i = j;
    }
    if (added) Q_EMIT countChanged();
    if (!bodies.isEmpty()) MessageRendering::instance()->prefetch(bodies);
    return added;
}

bool ConversationMessagesModel::insert(const MessageEntity& message) {
    const qsizetype at = lowerBound(message.id);
    if (at < m_messages.size() && m_messages.at(at).id == message.id) return false;
    // A message newer than all held ones has `at` equal to the size and becomes row 0. rowAt would
    // be one too low here, since it counts a message already in the list.
    const int row = int(m_messages.size() - at);
    beginInsertRows({}, row, row);
    m_messages.insert(at, message);
    endInsertRows();
    Q_EMIT countChanged();
    return true;
}

bool ConversationMessagesModel::remove(qint64 id) {
    const qsizetype at = indexOf(id);
    if (at < 0) return false;
    // Taken before the removal, as rowAt depends on the list's size.
    const int row = rowAt(at);
    beginRemoveRows({}, row, row);
    m_messages.remove(at);
    endRemoveRows();
    Q_EMIT countChanged();
    return true;
}
