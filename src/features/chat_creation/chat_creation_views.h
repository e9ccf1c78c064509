#pragma once

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include "domain/users/entities/dm_user_entity.h"
#include "features/chat_creation/create_channel_form.h"
#include "features/direct_messages/direct_messages_cubit.h"

class QJSEngine;
class QQmlEngine;

// The user list of a creation dialog: the directory's filtered users that may be picked
// (active, not the signed-in user), the picked ones first, with the pick kept by id so a user
// hidden by the search stays picked.
class UserDirectoryModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(
        DirectMessagesCubit* directory READ directory WRITE setDirectory NOTIFY directoryChanged)
    // The signed-in user, left out of the list; -1 while unknown.
    Q_PROPERTY(qint64 ownId READ ownId WRITE setOwnId NOTIFY ownIdChanged)
    // True while the directory loads, and for good when its load failed.
    Q_PROPERTY(bool pending READ pending NOTIFY rowsRebuilt)
    Q_PROPERTY(int count READ count NOTIFY rowsRebuilt)
    // The picked ids in the order they were picked.
    Q_PROPERTY(QVariantList selectedIds READ selectedIds NOTIFY rowsRebuilt)

public:
    enum Role {
        UserIdRole = Qt::UserRole + 1,
        FullNameRole,
        EmailRole,
        AvatarUrlRole,
        SelectedRole
    };

    explicit UserDirectoryModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    DirectMessagesCubit* directory() const { return m_directory; }
    void setDirectory(DirectMessagesCubit* directory);
    qint64 ownId() const { return m_ownId; }
    void setOwnId(qint64 ownId);
    bool pending() const;
    int count() const { return m_rows.size(); }
    QVariantList selectedIds() const;
    const MemberSelection& selection() const { return m_selection; }

    // A tap on a row: out when picked, in otherwise.
    Q_INVOKABLE void toggle(qint64 userId);
    // A check box's new value.
    Q_INVOKABLE void setSelected(qint64 userId, bool selected);

Q_SIGNALS:
    void directoryChanged();
    void ownIdChanged();
    void rowsRebuilt();

private:
    void rebuild();

    QPointer<DirectMessagesCubit> m_directory;
    QMetaObject::Connection m_directoryConnection;
    qint64 m_ownId = -1;
    MemberSelection m_selection;
    QList<DmUserEntity> m_rows;
};

// What the creation dialogs compute from plain values (the wording keys of the validations,
// the member set with the own id) and the opening of a dialog over the window. Their
// operations belong to each dialog's own CreationDialogState. One per process (the QML
// singleton ChatCreationViews).
class ChatCreationViews : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static ChatCreationViews* instance();
    // For the views: the instance, kept by C++ (an engine never deletes it).
    static ChatCreationViews* create(QQmlEngine*, QJSEngine*);

    // Opens a dialog of the creation views (a file beside them) over the anchor's window with
    // these properties. It is made in the engine's root context, so it outlives the menu that
    // asked for it, and it is deleted once closed.
    Q_INVOKABLE QObject* openDialog(QQuickItem* anchor, const QString& file,
                                    const QVariantMap& properties = {}) const;

    // "" when valid, "empty" or "tooLong".
    Q_INVOKABLE QString nameProblem(const QString& text, qint64 maxLength) const;
    Q_INVOKABLE QString descriptionProblem(const QString& text, qint64 maxLength) const;

    // The picked ids, then the own id unless already there.
    Q_INVOKABLE QVariantList withOwnId(const QVariantList& picked, qint64 ownId) const;

private:
    // Only through instance(): the views get the shared instance (create), never one of their own.
    ChatCreationViews() = default;
};
