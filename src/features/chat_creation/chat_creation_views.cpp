/*
 * Backs the views that create chats with a model of users to pick from and a shared object that
 * opens dialogs and checks input. The model lays out its rows from the directory's filtered users,
 * the picks and the own id; a change to any of them through its setters, or a state change of the
 * directory, leads to rebuild. ChatCreationViews keeps no picks of its own: it converts between
 * QML values and the C++ checks and selection, and each dialog it opens belongs to the window's
 * content.
 */
#include "features/chat_creation/chat_creation_views.h"

#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include "core/views/kept_by_cpp.h"
#include "features/direct_messages/direct_messages_cubit.h"

Q_LOGGING_CATEGORY(lcChatCreationViews, "corvalund.messenger.creation")

namespace {

// The keys are what QML compares against; no problem gives a null string.
QString problemKey(TextProblem problem) {
    switch (problem) {
        case TextProblem::empty:
            return QStringLiteral("empty");
        case TextProblem::tooLong:
            return QStringLiteral("tooLong");
        case TextProblem::none:
            break;
    }
    return {};
}

QList<qint64> idsOf(const QVariantList& values) {
    QList<qint64> ids;
    ids.reserve(values.size());
    // A value that does not convert to a number becomes 0 rather than being left out.
    for (const QVariant& value : values) ids.append(value.toLongLong());
    return ids;
}

QVariantList variantsOf(const QList<qint64>& ids) {
    QVariantList values;
    values.reserve(ids.size());
    for (qint64 id : ids) values.append(id);
    return values;
}

}  // namespace

UserDirectoryModel::UserDirectoryModel(QObject* parent) : QAbstractListModel(parent) {}

int UserDirectoryModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant UserDirectoryModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
    const DmUserEntity& user = m_rows.at(index.row());
    switch (role) {
        case UserIdRole:
            return user.userId;
        case FullNameRole:
            return user.fullName;
        case EmailRole:
            return user.email;
        case AvatarUrlRole:
            return user.avatarUrl.value_or(QString());
        case SelectedRole:
            // Read from the selection at the time of the call, not stored in the row.
            return m_selection.contains(user.userId);
        default:
            return {};
    }
}

QHash<int, QByteArray> UserDirectoryModel::roleNames() const {
    return {{UserIdRole, "userId"},
            {FullNameRole, "fullName"},
            {EmailRole, "email"},
            {AvatarUrlRole, "avatarUrl"},
            {SelectedRole, "selected"}};
}

void UserDirectoryModel::setDirectory(DirectMessagesCubit* directory) {
    if (m_directory == directory) return;
    // The former directory has to be let go first, or its state changes would go on rebuilding
    // this model.
    disconnect(m_directoryConnection);
    m_directory = directory;
    if (directory)
        m_directoryConnection = connect(directory, &DirectMessagesCubit::stateChanged, this,
                                        &UserDirectoryModel::rebuild);
    // Sent before the rebuild, so a handler of this signal still finds the former rows;
    // rowsRebuilt is the one that follows the new ones.
    Q_EMIT directoryChanged();
    rebuild();
}

void UserDirectoryModel::setOwnId(qint64 ownId) {
    if (m_ownId == ownId) return;
    m_ownId = ownId;
    Q_EMIT ownIdChanged();
    rebuild();
}

bool UserDirectoryModel::pending() const {
    return m_directory && m_directory->state().isUsersPending;
}

QVariantList UserDirectoryModel::selectedIds() const {
    return variantsOf(m_selection.ids());
}

void UserDirectoryModel::toggle(qint64 userId) {
    m_selection.toggle(userId);
    rebuild();
}

void UserDirectoryModel::setSelected(qint64 userId, bool selected) {
    m_selection.set(userId, selected);
    rebuild();
}

void UserDirectoryModel::rebuild() {
    // A pick moves its row to the other group: the rows are laid out anew.
    beginResetModel();
    // The rows stay as laid out here until the next call, so whatever changes the picks, the own
    // id or the directory has to call rebuild. Without a directory the list is empty.
    m_rows = m_directory ? m_selection.rows(m_directory->state().filteredUsers, m_ownId)
                         : QList<DmUserEntity>{};
    endResetModel();
    Q_EMIT rowsRebuilt();
}

ChatCreationViews* ChatCreationViews::instance() {
    // Made at the first call and not deleted, so the pointer stays good until the program ends.
    static ChatCreationViews* const views = new ChatCreationViews;
    return views;
}

QObject* ChatCreationViews::openDialog(QQuickItem* anchor, const QString& file,
                                       const QVariantMap& properties) const {
    QQmlEngine* engine = anchor ? qmlEngine(anchor) : nullptr;
    // A null anchor leaves engine null, so the window is asked for only on a real item. An item
    // not yet in a window has nothing to host the dialog.
    if (!engine || !anchor->window()) return nullptr;
    QQuickItem* host = anchor->window()->contentItem();
    QQmlComponent component(engine,
                            QUrl(QStringLiteral("qrc:/Corvalund/ChatCreation/views/") + file));
    if (!component.isReady()) {
        qCWarning(lcChatCreationViews).noquote()
            << "a creation dialog did not load:" << component.errorString();
        return nullptr;
    }
    QVariantMap initial = properties;
    // Set last, so it replaces a "parent" the caller may have passed. As an initial property it is
    // in place before the dialog's creation completes.
    initial.insert(QStringLiteral("parent"), QVariant::fromValue(host));
    QObject* dialog = component.createWithInitialProperties(initial, engine->rootContext());
    if (!dialog) {
        qCWarning(lcChatCreationViews).noquote()
            << "a creation dialog did not load:" << component.errorString();
        return nullptr;
    }
    // The created object belongs to the caller; with the host as its parent it goes away with the
    // window if it is never closed.
    dialog->setParent(host);
    // Connected by name, since closed() is known only at run time on a plain QObject. The dialog
    // deletes itself after closing, so a caller must not hold the returned pointer beyond that.
    connect(dialog, SIGNAL(closed()), dialog, SLOT(deleteLater()));
    QMetaObject::invokeMethod(dialog, "open");
    return dialog;
}

QString ChatCreationViews::nameProblem(const QString& text, qint64 maxLength) const {
    // The leading :: reaches the free function; without it the name would find this method itself.
    return problemKey(::nameProblem(text, maxLength));
}

QString ChatCreationViews::descriptionProblem(const QString& text, qint64 maxLength) const {
    return problemKey(::descriptionProblem(text, maxLength));
}

QVariantList ChatCreationViews::withOwnId(const QVariantList& picked, qint64 ownId) const {
    // A temporary selection applies the same own-id rule to ids from QML without touching any
    // model's picks.
    MemberSelection selection;
    for (qint64 id : idsOf(picked)) selection.set(id, true);
    return variantsOf(selection.withOwnId(ownId));
}

ChatCreationViews* ChatCreationViews::create(QQmlEngine*, QJSEngine*) {
    // By default an engine owns what a singleton factory returns, which would not suit an object
    // that C++ also reaches through instance().
    return keptByCpp(instance());
}
