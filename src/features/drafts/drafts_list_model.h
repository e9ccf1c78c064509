#pragma once

#include <QAbstractListModel>
#include <QList>

#include <optional>

#include <QtQml/qqmlregistration.h>

#include "domain/drafts/entities/draft_entity.h"

struct DraftsState;

// The drafts of the drafts screen, one row per draft in the list's order, with what a card
// shows ready to draw. A new state changes only the rows it touches: rows are removed,
// inserted and moved by draft id, and a changed row names the roles that changed.
class DraftsListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the drafts screen")

public:
    enum Role {
        DraftIdRole = Qt::UserRole + 1,
        ContentRole,
        // A channel draft; otherwise a direct one.
        ChannelRole,
        // The ids of `to`, joined by ", "; "-" when there are none.
        RecipientsRole,
        // The topic trimmed; "" for none.
        TopicRole,
        // The draft is being edited or deleted.
        PendingRole,
    };
    Q_ENUM(Role)

    explicit DraftsListModel(QObject* parent = nullptr);

    void apply(const DraftsState& state);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    static QString recipientsText(const QList<qint64>& to);

private:
    struct Row {
        DraftEntity draft;
        bool pending = false;
    };

    static qint64 keyOf(const Row& row) { return row.draft.id.value_or(-1); }
    static QList<int> changedRoles(const Row& before, const Row& after);

    QList<Row> m_rows;
};
