/*
 * Serves a source model's rows unchanged and answers the extra roles in data() from a row, the
 * rows beside it and a few settings. setMessages() looks up the source's role numbers by name, and
 * the small accessors read through them. Computed values are not stored, so whatever can alter one
 * has to send dataChanged: the setters, the source's signals, a language change and the midnight
 * timer. The exception is the unread count, which is kept and recounted when the source changes.
 * Rows run from newest to oldest, so the older neighbour of a row is row + 1.
 */
#include "features/message_list/message_list_model.h"

#include <QDateTime>

#include "core/utils/helpers.h"
#include "core/utils/text_helpers.h"
#include "core/views/message/message_rendering.h"
#include "i18n/locale_settings.h"

namespace {
// The roles that depend on a neighbour's data or on whether one exists. A new role in data() that
// looks at row - 1 or row + 1 belongs here too, or it goes stale when that neighbour changes.
const QList<int> kNeighbourRoles{MessageListModel::OrderRole, MessageListModel::IsLastOfDayRole,
                                 MessageListModel::ShowUnreadMarkerRole,
                                 MessageListModel::ShowTopicSeparatorRole,
                                 MessageListModel::ShowDayLabelRole};

QDate localDate(qint64 seconds) {
    return QDateTime::fromSecsSinceEpoch(seconds).date();
}
}  // namespace

MessageListModel::MessageListModel(QObject* parent) : QIdentityProxyModel(parent) {
    m_midnight.setSingleShot(true);
    connect(&m_midnight, &QTimer::timeout, this, [this] {
        if (const int rows = rowCount(); rows > 0)
            Q_EMIT dataChanged(index(0, 0), index(rows - 1, 0), {DayTextRole});
        // The timer is single-shot because the wait differs each time, so every firing has to arm
        // the next one.
        scheduleMidnight();
    });
    scheduleMidnight();
    connect(&LocaleSettings::instance(), &LocaleSettings::localeChanged, this, [this] {
        if (const int rows = rowCount(); rows > 0)
            Q_EMIT dataChanged(index(0, 0), index(rows - 1, 0), {DayTextRole});
    });
}

void MessageListModel::setMessages(QAbstractItemModel* messages) {
    if (messages == sourceModel()) return;
    // Only the connections made here are cut; the proxy base class handles its own in
    // setSourceModel().
    for (const auto& connection : std::as_const(m_connections)) disconnect(connection);
    m_connections.clear();
    m_roles = {};
    setSourceModel(messages);
    if (messages) {
        const QHash<int, QByteArray> names = messages->roleNames();
        // Role numbers are the source's own choice, so they are found by name. A name it lacks
        // gives -1, which sourceValue() answers with an invalid value.
        m_roles.id = names.key("messageId", -1);
        m_roles.sender = names.key("senderId", -1);
        m_roles.timestamp = names.key("timestamp", -1);
        m_roles.subject = names.key("subject", -1);
        m_roles.content = names.key("content", -1);
        m_roles.unread = names.key("isUnread", -1);
        // After the proxy's own handlers: the rows are in place when the neighbours are told.
        m_connections << connect(messages, &QAbstractItemModel::rowsInserted, this,
                                 [this](const QModelIndex&, int first, int last) {
                                     // The inserted rows are new to the view, but the rows around
                                     // them have new neighbours. Inserting rows 2..3 refreshes
                                     // rows 1 and 4.
                                     neighboursChanged(first - 1, first - 1);
                                     neighboursChanged(last + 1, last + 1);
                                     recountUnread();
                                 });
        m_connections << connect(messages, &QAbstractItemModel::rowsRemoved, this,
                                 [this](const QModelIndex&, int first, int) {
                                     // The row that followed the removed ones has moved up to
                                     // first, so first - 1 and first now touch. Removing rows 3..5
                                     // refreshes rows 2 and 3.
                                     neighboursChanged(first - 1, first);
                                     recountUnread();
                                 });
        m_connections << connect(
            messages, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex& to, const QList<int>& roles) {
                // Qt sends an empty role list when any role may have changed.
                const bool all = roles.isEmpty();
                if (all || roles.contains(m_roles.subject) || roles.contains(m_roles.timestamp) ||
                    roles.contains(m_roles.sender))
                    neighboursChanged(from.row() - 1, to.row() + 1);
                if (all || roles.contains(m_roles.unread)) recountUnread();
            });
        m_connections << connect(messages, &QAbstractItemModel::modelReset, this,
                                 &MessageListModel::recountUnread);
        m_connections << connect(messages, &QAbstractItemModel::layoutChanged, this,
                                 &MessageListModel::recountUnread);
    }
    recountUnread();
    Q_EMIT messagesChanged();
}

void MessageListModel::setMyUserId(double id) {
    if (qint64(id) == m_myUserId) return;
    m_myUserId = qint64(id);
    if (const int rows = rowCount(); rows > 0)
        Q_EMIT dataChanged(index(0, 0), index(rows - 1, 0), {IsMyMessageRole});
    Q_EMIT myUserIdChanged();
}

void MessageListModel::setUnreadMarkerId(double id) {
    if (qint64(id) == m_unreadMarkerId) return;
    // The old row has to be looked up before the id is overwritten. Both rows are then refreshed,
    // one to drop the marker and one to show it; a message that is not loaded gives -1 and is
    // skipped.
    const int before = rowOf(double(m_unreadMarkerId));
    m_unreadMarkerId = qint64(id);
    const int after = rowOf(id);
    for (int row : {before, after})
        if (row >= 0) Q_EMIT dataChanged(index(row, 0), index(row, 0), {ShowUnreadMarkerRole});
    Q_EMIT unreadMarkerIdChanged();
}

void MessageListModel::setMeetingAddress(const QString& address) {
    if (address == m_meetingAddress) return;
    m_meetingAddress = address;
    if (const int rows = rowCount(); rows > 0)
        Q_EMIT dataChanged(index(0, 0), index(rows - 1, 0), {KindRole});
    Q_EMIT meetingAddressChanged();
}

QVariant MessageListModel::sourceValue(int row, int role) const {
    const QAbstractItemModel* source = sourceModel();
    // Every read of the source passes this check, so callers may pass a missing role or a row
    // outside the list. They get an invalid QVariant, which converts to 0, "" or false.
    if (!source || role < 0 || row < 0 || row >= source->rowCount()) return {};
    return source->data(source->index(row, 0), role);
}

qint64 MessageListModel::senderAt(int row) const {
    return qint64(sourceValue(row, m_roles.sender).toDouble());
}

qint64 MessageListModel::timestampAt(int row) const {
    return qint64(sourceValue(row, m_roles.timestamp).toDouble());
}

QString MessageListModel::subjectAt(int row) const {
    return sourceValue(row, m_roles.subject).toString();
}

// For senders A, A, B from row 0 on: row 0 has the same older sender and is Last, row 1 has a
// different older sender and is First, row 2 has no older message and a different newer sender and
// is Single. An absent neighbour counts as a different sender.
MessageUIOrder::Value MessageListModel::orderOf(int row, int count, qint64 sender,
                                                std::optional<qint64> olderSender,
                                                std::optional<qint64> newerSender) {
    Q_UNUSED(count)
    const bool olderDiffers = !olderSender || *olderSender != sender;
    if (row == 0) return olderDiffers ? MessageUIOrder::LastSingle : MessageUIOrder::Last;
    const bool newerDiffers = !newerSender || *newerSender != sender;
    if (olderDiffers && newerDiffers) return MessageUIOrder::Single;
    if (olderDiffers) return MessageUIOrder::First;
    if (newerDiffers) return MessageUIOrder::Last;
    return MessageUIOrder::Middle;
}

int MessageListModel::dayNumber(qint64 seconds) {
    const QDate day = localDate(seconds);
    // 9 March 2024 gives 20240309, so two timestamps share a number exactly when they fall on the
    // same local day.
    return day.year() * 10000 + day.month() * 100 + day.day();
}

QString MessageListModel::dayLabel(const QDate& day, const QDate& today) {
    const Translations& texts = t();
    if (day == today) return texts.dateLabels().today();
    // The day of the current time minus 24 hours, as a day with a clock change still has.
    const QDate yesterday =
        QDateTime(today, QDateTime::currentDateTime().time()).addSecs(-86400).date();
    if (day == yesterday) return texts.dateLabels().yesterday();
    return longDateText(texts, day);
}

QVariant MessageListModel::data(const QModelIndex& index, int role) const {
    // Lower role numbers belong to the source. A source role numbered OrderRole or above could not
    // be read through this model.
    if (role < OrderRole) return QIdentityProxyModel::data(index, role);
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int row = index.row();
    const int count = rowCount();
    const bool hasOlder = row + 1 < count;
    switch (role) {
        case OrderRole: {
            std::optional<qint64> older, newer;
            if (hasOlder) older = senderAt(row + 1);
            if (row > 0) newer = senderAt(row - 1);
            return int(orderOf(row, count, senderAt(row), older, newer));
        }
        case IsLastOfDayRole:
            // Row 0 has no newer message and is never the last of its day here.
            return row > 0 && localDate(timestampAt(row - 1)) != localDate(timestampAt(row));
        case IsMyMessageRole:
            return m_myUserId >= 0 && senderAt(row) == m_myUserId;
        case KindRole: {
            // Without a meeting address no message can be a call, so the rendering needed to find
            // the first link is skipped.
            if (m_meetingAddress.isEmpty()) return QStringLiteral("message");
            const qint64 id = qint64(sourceValue(row, m_roles.id).toDouble());
            const QString link = MessageRendering::instance()
                                     ->rendered(id, sourceValue(row, m_roles.content).toString())
                                     .firstLink;
            return isMeetingLink(link, m_meetingAddress) ? QStringLiteral("call")
                                                         : QStringLiteral("message");
        }
        case TimeTextRole:
            return QDateTime::fromSecsSinceEpoch(timestampAt(row))
                .toString(QStringLiteral("HH:mm"));
        case DayTextRole:
            return dayTextAt(row);
        case ShowUnreadMarkerRole:
            // The oldest loaded row shows no marker even when its id matches; it starts to once an
            // older message is loaded, which is why this role is among kNeighbourRoles.
            return hasOlder && m_unreadMarkerId >= 0 &&
                   qint64(sourceValue(row, m_roles.id).toDouble()) == m_unreadMarkerId;
        case ShowTopicSeparatorRole:
            return hasOlder && subjectAt(row) != subjectAt(row + 1);
        case ShowDayLabelRole:
            return hasOlder && dayNumber(timestampAt(row)) != dayNumber(timestampAt(row + 1));
        default:
            return {};
    }
}

QHash<int, QByteArray> MessageListModel::roleNames() const {
    QHash<int, QByteArray> names = QIdentityProxyModel::roleNames();
    names.insert(OrderRole, "order");
    names.insert(IsLastOfDayRole, "isLastOfDay");
    names.insert(IsMyMessageRole, "isMyMessage");
    names.insert(KindRole, "kind");
    names.insert(TimeTextRole, "timeText");
    names.insert(DayTextRole, "dayText");
    names.insert(ShowUnreadMarkerRole, "showUnreadMarker");
    names.insert(ShowTopicSeparatorRole, "showTopicSeparator");
    names.insert(ShowDayLabelRole, "showDayLabel");
    return names;
}

int MessageListModel::rowOf(double messageId) const {
    const QAbstractItemModel* source = sourceModel();
    if (!source || messageId < 0) return -1;
    // The conversation's model finds a row by a binary search.
    int row = -1;
    // The source's rowOf is called by name, so a plain model works as well: invokeMethod returns
    // false when there is no such method, and the scan below takes over.
    if (QMetaObject::invokeMethod(const_cast<QAbstractItemModel*>(source), "rowOf",
                                  Q_RETURN_ARG(int, row), Q_ARG(double, messageId)))
        return row;
    for (int i = 0, rows = source->rowCount(); i < rows; ++i)
        if (sourceValue(i, m_roles.id).toDouble() == messageId) return i;
    return -1;
}

// With rows 0..4 unread, unread, read, unread, read, all from others, the walk starts at row 4 and
// stops at row 3, whose older neighbour is read. Row 1 would qualify too, but the older boundary
// wins.
int MessageListModel::firstUnreadBoundaryRow() const {
    const auto qualifies = [this](int row) {
        if (!isUnreadAt(row)) return false;
        if (m_myUserId >= 0 && senderAt(row) == m_myUserId) return false;
        const int older = row + 1;
        if (older >= rowCount()) return true;
        return (m_myUserId >= 0 && senderAt(older) == m_myUserId) || !isUnreadAt(older);
    };
    for (int row = rowCount() - 1; row >= 0; --row)
        if (qualifies(row)) return row;
    return -1;
}

bool MessageListModel::isUnreadAt(int row) const {
    return sourceValue(row, m_roles.unread).toBool();
}

double MessageListModel::idAt(int row) const {
    const QVariant id = sourceValue(row, m_roles.id);
    // The validity check keeps a missing row or role apart from a real id, as an invalid value
    // would convert to 0.
    return id.isValid() ? id.toDouble() : -1;
}

QString MessageListModel::dayTextAt(int row) const {
    if (row < 0 || row >= rowCount()) return {};
    // Today's date is read at each call, so the same row changes its text after midnight without
    // any change in the source.
    return dayLabel(localDate(timestampAt(row)), QDate::currentDate());
}

void MessageListModel::neighboursChanged(int first, int last) {
    // Callers pass first - 1 or last + 1 without checking. An insert at row 0 asks for -1..-1,
    // which clamps to 0..-1 and is dropped as empty.
    first = std::max(first, 0);
    last = std::min(last, rowCount() - 1);
    if (first > last) return;
    Q_EMIT dataChanged(index(first, 0), index(last, 0), kNeighbourRoles);
}

void MessageListModel::recountUnread() {
    int unread = 0;
    for (int row = 0, rows = rowCount(); row < rows; ++row)
        if (isUnreadAt(row)) ++unread;
    // Many changes leave the total as it was, and bindings are then not woken.
    if (unread == m_unreadCount) return;
    m_unreadCount = unread;
    Q_EMIT unreadCountChanged();
}

void MessageListModel::scheduleMidnight() {
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime midnight(now.date().addDays(1), QTime(0, 0));
    // One second is added so that the date has changed when the timer fires: at 23:59:00 the wait
    // is 61000 ms. A day longer than 24 hours hits the upper limit, and the early firing just
    // schedules again.
    m_midnight.start(int(std::clamp<qint64>(now.msecsTo(midnight) + 1000, 1000, 86'400'000)));
}
