/*
 * Turns each new DraftsState into the smallest row changes a view needs, so that cards keep their
 * place. apply() drops the rows whose id is gone, then walks the new list, inserting, moving or
 * updating until m_rows equals it. Each structural change stands between its begin and end calls,
 * as Qt requires. data() reads m_rows alone, so a view sees nothing of a state before it is
 * applied.
 */
#include "features/drafts/drafts_list_model.h"

#include <QSet>
#include <QStringList>

#include "features/drafts/drafts_cubit.h"

DraftsListModel::DraftsListModel(QObject* parent) : QAbstractListModel(parent) {}

QString DraftsListModel::recipientsText(const QList<qint64>& to) {
    if (to.isEmpty()) return QStringLiteral("-");
    QStringList ids;
    ids.reserve(to.size());
    for (const qint64 id : to) ids.append(QString::number(id));
    return ids.join(QStringLiteral(", "));
}

// Compares rows of the same key, so the id is left out. A field newly shown by data() needs a line
// here, or its changes are not announced.
QList<int> DraftsListModel::changedRoles(const Row& before, const Row& after) {
    QList<int> roles;
    if (before.draft.content != after.draft.content) roles.append(ContentRole);
    if (before.draft.type != after.draft.type) roles.append(ChannelRole);
    if (before.draft.to != after.draft.to) roles.append(RecipientsRole);
    if (before.draft.topic != after.draft.topic) roles.append(TopicRole);
    if (before.pending != after.pending) roles.append(PendingRole);
    return roles;
}

void DraftsListModel::apply(const DraftsState& state) {
    QList<Row> next;
    next.reserve(state.drafts.size());
    QSet<qint64> keys;
    for (const DraftEntity& draft : state.drafts) {
        // Without the test of draft.id, a draft with no id would equal an empty pendingDraftId and
        // show as pending.
        const bool pending = draft.id && state.pendingDraftId == draft.id;
        next.append(Row{draft, pending});
        keys.insert(keyOf(next.last()));
    }

    // Backwards, so that a removal does not shift rows still to be visited.
    for (qsizetype row = m_rows.size() - 1; row >= 0; --row) {
        if (keys.contains(keyOf(m_rows.at(row)))) continue;
        beginRemoveRows({}, int(row), int(row));
        m_rows.removeAt(row);
        endRemoveRows();
    }

    // Rows before `at` already stand as in `next`.
    for (qsizetype at = 0; at < next.size(); ++at) {
        const qint64 key = keyOf(next.at(at));
        qsizetype found = -1;
        for (qsizetype row = at; row < m_rows.size(); ++row) {
            if (keyOf(m_rows.at(row)) == key) {
                found = row;
                break;
            }
        }
        if (found < 0) {
            beginInsertRows({}, int(at), int(at));
            m_rows.insert(at, next.at(at));
            endInsertRows();
            continue;
        }
        if (found != at) {
            // `found` is greater than `at` here, so rows only move up, and Qt's "insert before"
            // destination is the final row itself.
            beginMoveRows({}, int(found), int(found), {}, int(at));
            m_rows.move(found, at);
            endMoveRows();
        }
        const QList<int> roles = changedRoles(m_rows.at(at), next.at(at));
        // An empty role list would tell Qt that all roles changed.
        if (roles.isEmpty()) continue;
        m_rows[at] = next.at(at);
        Q_EMIT dataChanged(index(int(at)), index(int(at)), roles);
    }

    // Left over when an id repeats fewer times than before.
    if (m_rows.size() > next.size()) {
        // From [A, A] to [A], the first pass keeps both rows as the id is still present, and the
        // second is cut here.
        beginRemoveRows({}, int(next.size()), int(m_rows.size() - 1));
        m_rows.resize(next.size());
        endRemoveRows();
    }
}

int DraftsListModel::rowCount(const QModelIndex& parent) const {
    // A flat list: a row has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant DraftsListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row& row = m_rows.at(index.row());
    switch (role) {
        case DraftIdRole:
            return keyOf(row);
        case ContentRole:
            return row.draft.content;
        case ChannelRole:
            return row.draft.type == DraftType::stream;
        case RecipientsRole:
            return recipientsText(row.draft.to);
        case TopicRole:
            return row.draft.topic.trimmed();
        case PendingRole:
            return row.pending;
        default:
            return {};
    }
}

QHash<int, QByteArray> DraftsListModel::roleNames() const {
    return {{DraftIdRole, "draftId"},       {ContentRole, "content"}, {ChannelRole, "channel"},
            {RecipientsRole, "recipients"}, {TopicRole, "topic"},     {PendingRole, "pending"}};
}
