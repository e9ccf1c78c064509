#pragma once

#include <QAbstractListModel>
#include <QPointer>

#include "features/organizations/organizations_cubit.h"

// The drawer's rows: the organizations of the organizations state in its order, each with its
// name, icon address, unread count and selected mark. Follows the state row by row.
class DrawerOrganizationsModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        NameRole,
        ImageUrlRole,
        UnreadCountRole,
        SelectedRole,
        // The badge's text: "" at 0, "999+" above 999.
        BadgeRole
    };

    explicit DrawerOrganizationsModel(OrganizationsCubit* cubit, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Selects the row's organization and, once the switch has finished, emits selectionDone;
    // the selected one is done at once.
    Q_INVOKABLE void select(int row);

Q_SIGNALS:
    void selectionDone();

private:
    void follow(const OrganizationsState& state);

    QPointer<OrganizationsCubit> m_cubit;
    QList<OrganizationEntity> m_rows;
    std::optional<qint64> m_selected;
};
