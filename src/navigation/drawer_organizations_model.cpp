/*
 * Mirrors the organizations state as a flat list model. The constructor copies the state, and each
 * stateChanged runs follow, which turns the difference into row removals, insertions or a reset,
 * so that views keep their untouched rows. Selecting goes the other way: select asks the cubit to
 * switch, and the new mark comes back through follow.
 */
#include "navigation/drawer_organizations_model.h"

#include <QCoroTask>

#include "core/utils/async_guard.h"

DrawerOrganizationsModel::DrawerOrganizationsModel(OrganizationsCubit* cubit, QObject* parent)
    : QAbstractListModel(parent), m_cubit(cubit) {
    m_rows = cubit->state().organizations;
    m_selected = cubit->state().selectedOrganizationId;
    connect(cubit, &OrganizationsCubit::stateChanged, this, &DrawerOrganizationsModel::follow);
}

int DrawerOrganizationsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant DrawerOrganizationsModel::data(const QModelIndex& index, int role) const {
    // Turns away indexes that are invalid, out of range or of another model, so the at() below
    // stays in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const OrganizationEntity& organization = m_rows.at(index.row());
    switch (role) {
        case IdRole:
            return organization.id;
        case Qt::DisplayRole:
        case NameRole:
            return organization.name;
        case ImageUrlRole:
            return organization.imageUrl();
        case UnreadCountRole:
            return int(organization.unreadMessages.size());
        case SelectedRole:
            // An empty m_selected equals no id, so without a selection no row is marked.
            return m_selected == organization.id;
        case BadgeRole:
            return unreadBadgeText(organization.unreadMessages.size());
        default:
            return {};
    }
}

QHash<int, QByteArray> DrawerOrganizationsModel::roleNames() const {
    return {{IdRole, "organizationId"}, {NameRole, "name"},
            {ImageUrlRole, "imageUrl"}, {UnreadCountRole, "unreadCount"},
            {SelectedRole, "selected"}, {BadgeRole, "badge"}};
}

void DrawerOrganizationsModel::select(int row) {
    if (!m_cubit || row < 0 || row >= m_rows.size()) return;
    // The switch may outlast the model; the guarded pointer turns null then and the signal is
    // skipped.
    QPointer<DrawerOrganizationsModel> self(this);
    auto selecting = m_cubit->selectOrganization(m_rows.at(row));
    // Task and pointer are passed as parameters, not captured: the lambda object dies at the end
    // of this statement, while a coroutine keeps its parameters in its own frame until it
    // finishes.
    fireAndForget(
        [](QCoro::Task<> running, QPointer<DrawerOrganizationsModel> model) -> QCoro::Task<> {
            co_await running;
            if (model) Q_EMIT model->selectionDone();
        }(std::move(selecting), self),
        "drawer: select organization");
}

void DrawerOrganizationsModel::follow(const OrganizationsState& state) {
    const QList<OrganizationEntity>& next = state.organizations;
    bool sameIds = next.size() == m_rows.size();
    for (qsizetype i = 0; sameIds && i < next.size(); ++i) sameIds = next[i].id == m_rows[i].id;
    // Set before any signal below, since views read SelectedRole in response to them.
    m_selected = state.selectedOrganizationId;
    if (sameIds) {
        // Same ids in the same order: only contents or the selection can differ, so one
        // dataChanged over all rows does.
        m_rows = next;
        if (!m_rows.isEmpty()) Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1));
        return;
    }
    // Rows gone, then rows added; a change of order (never made by the store) resets.
    for (qsizetype i = m_rows.size() - 1; i >= 0; --i) {
        const qint64 id = m_rows[i].id;
        const bool kept = std::any_of(next.begin(), next.end(),
                                      [id](const OrganizationEntity& o) { return o.id == id; });
        if (!kept) {
            // Going from the bottom up, a removal shifts only rows that have been checked already,
            // and i stays right for those above.
            beginRemoveRows({}, int(i), int(i));
            m_rows.removeAt(i);
            endRemoveRows();
        }
    }
    for (qsizetype i = 0; i < next.size(); ++i) {
        // Rows before i already match the new list. From 1, 2, 3 to 2, 4, 3: the removal leaves 2,
        // 3; 2 matches, 4 is inserted at row 1, and 3 then matches at row 2.
        if (i < m_rows.size() && m_rows[i].id == next[i].id) continue;
        const qint64 id = next[i].id;
        const bool present = std::any_of(m_rows.begin(), m_rows.end(),
                                         [id](const OrganizationEntity& o) { return o.id == id; });
        // The id sits further down, so the order changed: going from 1, 2 to 2, 1 finds 2 present
        // at i = 0. Inserting it would show it twice.
        if (present) {
            beginResetModel();
            m_rows = next;
            endResetModel();
            return;
        }
        beginInsertRows({}, int(i), int(i));
        m_rows.insert(i, next[i]);
        endInsertRows();
    }
    // The steps above matched ids only; kept rows may still hold old names or unread counts, and
    // the selected mark may have moved.
    m_rows = next;
    if (!m_rows.isEmpty()) Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1));
}
