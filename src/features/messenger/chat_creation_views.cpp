/*
 * Backs the dialogs that create chats and channels: it loads them from QML, supplies their limits
 * and text checks, lists the users to pick from and runs the creation request. UserDirectoryModel
 * combines the directory's filtered users with its own selection and lays its rows out again
 * whenever either changes. ChatCreationViews is the shared object whose calls convert QML values
 * before passing them on. A channel request continues in runCreation, which reports one outcome to
 * the dialog and opens the new channel only if that dialog still exists.
 */
#include "features/messenger/chat_creation_views.h"

#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <optional>

#include "core/utils/async_guard.h"
#include "features/direct_messages/direct_messages_cubit.h"
#include "features/messenger/create_chat_cubit.h"
#include "features/messenger/messenger_cubit.h"
#include "features/messenger/open_chat_mixin.h"
#include "features/organizations/organizations_cubit.h"
#include "navigation/router.h"

Q_LOGGING_CATEGORY(lcChatCreationViews, "corvalund.messenger.creation")

namespace {

// The key is a fixed word for the view to choose its text by; a text without a problem gives an
// empty string.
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

// Values are converted one for one, in order and with duplicates kept; a value that is no number
// becomes 0 rather than being dropped.
QList<qint64> idsOf(const QVariantList& values) {
    QList<qint64> ids;
    ids.reserve(values.size());
    for (const QVariant& value : values) ids.append(value.toLongLong());
    return ids;
}

QVariantList variantsOf(const QList<qint64>& ids) {
    QVariantList values;
    values.reserve(ids.size());
    for (qint64 id : ids) values.append(id);
    return values;
}

std::optional<OrganizationEntity> selectedOrganization(OrganizationsCubit* organizations) {
    if (!organizations) return std::nullopt;
    return organizations->state().selectedOrganization();
}

// Calls back only while the guard object lives, since the function belongs to a view that may be
// gone. A script error comes back as a value, not as a C++ exception, so it has to be looked for
// and logged here.
void callBack(QPointer<QObject> guard, QJSValue then, const QString& outcome) {
    if (!guard || !then.isCallable()) return;
    const QJSValue result = then.call({outcome});
    if (result.isError())
        qCWarning(lcChatCreationViews) << "a dialog's follow-up failed:" << result.toString();
}

// Parameters are values and QPointers because the coroutine outlives the call that started it. A
// QCoro task starts at once, so creation is used before the first suspension, while the pointer
// the caller checked still holds; messenger, router and guard are used after waits and may have
// become null. The callback receives "failed" for an exception, "refused" for an answer without an
// id, or "created".
QCoro::Task<> runCreation(QPointer<CreateChatCubit> creation, QPointer<MessengerCubit> messenger,
                          QPointer<Router> router, double windowWidth, bool announce,
                          std::optional<QString> description, bool inviteOnly, QString name,
                          QList<qint64> subscribers, QPointer<QObject> guard, QJSValue then) {
    std::optional<qint64> channelId;
    try {
        QCoro::Task<std::optional<qint64>> creating = creation->createChannel(
            announce, std::move(description), inviteOnly, std::move(name), std::move(subscribers));
        channelId = co_await creating;
    } catch (...) {
        // No answer of the server to show (no connection, a time-out, a broken body): the
        // dialog stays open with everything typed, and "Create" works again.
        inspectError(std::current_exception(), "create channel dialog: create");
        callBack(guard, then, QStringLiteral("failed"));
        co_return;
    }
    if (!channelId) {
        callBack(guard, then, QStringLiteral("refused"));
        co_return;
    }
    // The new channel is added to the messenger before it is opened, so that the chat list can
    // know it by then. A failure here does not change the outcome, because the channel has already
    // been created.
    if (messenger) {
        try {
            QCoro::Task<> adding = messenger->addChannelById(*channelId);
            co_await adding;
        } catch (...) {
            // The channel exists; it opens as far as the chat list can find it.
            inspectError(std::current_exception(), "create channel dialog: add channel");
        }
    }
    // A dialog closed while the request ran was given up on: the channel is not opened.
    if (!guard) co_return;
    // The dialog hears of the success before the navigation starts.
    callBack(guard, then, QStringLiteral("created"));
    OpenChatMixin(messenger, router).openChannel(windowWidth, *channelId);
}

}  // namespace

UserDirectoryModel::UserDirectoryModel(QObject* parent) : QAbstractListModel(parent) {}

int UserDirectoryModel::rowCount(const QModelIndex& parent) const {
    // A flat list: rows have no children, so a valid parent has none to report.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant UserDirectoryModel::data(const QModelIndex& index, int role) const {
    // Rejects an invalid index, one of another model and one past the end, so the row lookup below
    // stays in range.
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
            // The mark is read from the selection on each request and is not stored in the row, so
            // a changed pick needs a rebuild to reach the view.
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

// The old connection is dropped before the new one is made; otherwise the previous directory would
// go on triggering rebuilds. On the first call the connection is still empty and disconnecting it
// does nothing. A null directory is allowed and leaves the model without rows.
void UserDirectoryModel::setDirectory(DirectMessagesCubit* directory) {
    if (m_directory == directory) return;
    disconnect(m_directoryConnection);
    m_directory = directory;
    if (directory)
        m_directoryConnection = connect(directory, &DirectMessagesCubit::stateChanged, this,
                                        &UserDirectoryModel::rebuild);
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
    // The rows are replaced between the begin and end of the reset, as the model contract demands.
    // rowsRebuilt comes after the end, so its listeners already see the new rows.
    m_rows = m_directory ? m_selection.rows(m_directory->state().filteredUsers, m_ownId)
                         : QList<DmUserEntity>{};
    endResetModel();
    Q_EMIT rowsRebuilt();
}

ChatCreationViews* ChatCreationViews::instance() {
    // Made on first use and never deleted, so the pointer stays valid until the process ends.
    static ChatCreationViews* const views = new ChatCreationViews;
    return views;
}

// Creates the dialog in the anchor's window and returns it, or null when the anchor has no engine
// or window or the QML does not load. The anchor only leads to the window: the dialog hangs on the
// content item, so it does not vanish with the row or button that asked for it.
QObject* ChatCreationViews::openDialog(QQuickItem* anchor, const QString& file,
                                       const QVariantMap& properties) const {
    QQmlEngine* engine = anchor ? qmlEngine(anchor) : nullptr;
    if (!engine || !anchor->window()) return nullptr;
    QQuickItem* host = anchor->window()->contentItem();
    QQmlComponent component(
        engine, QUrl(QStringLiteral("qrc:/Corvalund/features/messenger/views/") + file));
    if (!component.isReady()) {
        qCWarning(lcChatCreationViews).noquote()
            << "a creation dialog did not load:" << component.errorString();
        return nullptr;
    }
    // The parent is inserted last and so replaces any "parent" the caller passed. As an initial
    // property it is in place before the dialog's creation completes.
    QVariantMap initial = properties;
    initial.insert(QStringLiteral("parent"), QVariant::fromValue(host));
    QObject* dialog = component.createWithInitialProperties(initial, engine->rootContext());
    if (!dialog) {
        qCWarning(lcChatCreationViews).noquote()
            << "a creation dialog did not load:" << component.errorString();
        return nullptr;
    }
    // The QObject parent is separate from the visual one set above: it owns the dialog, which
    // therefore goes with the window at the latest.
    dialog->setParent(host);
    // The dialog is known only as a QObject, hence the connection and the call by name. It deletes
    // itself after closing, and deleteLater waits until the handlers of closed have returned.
    connect(dialog, SIGNAL(closed()), dialog, SLOT(deleteLater()));
    QMetaObject::invokeMethod(dialog, "open");
    return dialog;
}

qint64 ChatCreationViews::maxNameLength(OrganizationsCubit* organizations) const {
    const std::optional<OrganizationEntity> selected = selectedOrganization(organizations);
    // The default applies in two cases: no organization is selected, or the selected one states no
    // limit.
    return selected ? selected->maxStreamNameLength.value_or(defaultMaxNameLength)
                    : defaultMaxNameLength;
}

qint64 ChatCreationViews::maxDescriptionLength(OrganizationsCubit* organizations) const {
    const std::optional<OrganizationEntity> selected = selectedOrganization(organizations);
    return selected ? selected->maxStreamDescriptionLength.value_or(defaultMaxDescriptionLength)
                    : defaultMaxDescriptionLength;
}

QString ChatCreationViews::nameProblem(const QString& text, qint64 maxLength) const {
    // The leading :: picks the free function; without it the name would find this member.
    return problemKey(::nameProblem(text, maxLength));
}

QString ChatCreationViews::descriptionProblem(const QString& text, qint64 maxLength) const {
    return problemKey(::descriptionProblem(text, maxLength));
}

qint64 ChatCreationViews::selfUserId(MessengerCubit* messenger) const {
    if (!messenger || !messenger->state().selfUser) return -1;
    return messenger->state().selfUser->userId;
}

QVariantList ChatCreationViews::withOwnId(const QVariantList& picked, qint64 ownId) const {
    MemberSelection selection;
    // Setting, not toggling, keeps an id that is listed twice from cancelling itself.
    for (qint64 id : idsOf(picked)) selection.set(id, true);
    return variantsOf(selection.withOwnId(ownId));
}

void ChatCreationViews::openChat(MessengerCubit* messenger, Router* router, double windowWidth,
                                 const QVariantList& userIds) const {
    // With -1 for the chat id, the members alone say which conversation is meant.
    OpenChatMixin(messenger, router).openChat(windowWidth, -1, idsOf(userIds));
}

void ChatCreationViews::openChannel(MessengerCubit* messenger, Router* router, double windowWidth,
                                    qint64 channelId, const QString& topicName) const {
    // QML passes a plain string, so an empty one means that no topic was chosen.
    OpenChatMixin(messenger, router)
        .openChannel(windowWidth, channelId,
                     topicName.isEmpty() ? std::nullopt : std::optional<QString>(topicName));
}

void ChatCreationViews::createChannel(CreateChatCubit* creation, MessengerCubit* messenger,
                                      Router* router, double windowWidth, bool announce,
                                      const QString& description, bool inviteOnly,
                                      const QString& name, const QVariantList& subscribers,
                                      QObject* guard, const QJSValue& then) {
    if (!creation) return;
    const QString trimmedDescription = description.trimmed();
    // Surrounding blanks are cut first: "  Team news " is sent as "Team news", while a description
    // of blanks alone is sent as no description at all. The name is trimmed too, but stays a plain
    // string.
    std::optional<QString> sentDescription;
    if (!trimmedDescription.isEmpty()) sentDescription = trimmedDescription;
    fireAndForget(
        runCreation(creation, messenger, router, windowWidth, announce, std::move(sentDescription),
                    inviteOnly, name.trimmed(), idsOf(subscribers), guard, then),
        "create channel dialog");
}
